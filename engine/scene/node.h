#pragma once
// The node tree. A node owns its children (shared ownership, so a handler that is running keeps its node
// alive); the parent pointer is plain. Positions are in the parent's space, in design units, y up.
// Rotation is in degrees, clockwise positive. The anchor point (0..1 per axis) is the point of the node's
// content box that sits at `position` and around which it scales and turns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {

class Action;
class Scene;
struct DrawList;

// Where a node draws: the draw list and the map from world (design) space to target pixels.
struct DrawContext {
    DrawList& list;
    Affine worldToTarget;
};

class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The class name shown by tree dumps; screens and scenes of the game return their own.
    virtual std::string className() const { return "Node"; }

    // --- geometry ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Uniform scale; reads scaleX.
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    // Mirrors the node's own picture inside its box; children and the box are unchanged.
    bool flippedX() const { return flipX_; }
    void setFlippedX(bool f) { flipX_ = f; }

    // --- appearance ---
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // 0..255; each node draws with its own opacity (no cascade to children).
    std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // --- identity ---
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- tree ---
    // Children are kept in drawing order: by local z-order, ties in insertion order. A child is a node of
    // no parent, other than this one (checked: a failed check adds nothing).
    void addChild(std::shared_ptr<Node> child, int localZOrder = 0, int tag = -1);
    void addChild(std::shared_ptr<Node> child, int localZOrder, const std::string& name);
    int localZOrder() const { return zOrder_; }
    void setLocalZOrder(int z);
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    // Removal always cleans up: the removed subtree's actions and timers stop.
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeChildByName(const std::string& name);
    // The scene this node belongs to, or null.
    Scene* scene();
    // True while the node is part of the scene the director runs (between enter and exit).
    bool isRunning() const { return running_; }

    // --- transforms ---
    // Local to parent space.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    // The content box in the parent's space (axis-aligned around the turned box). Scale 0 gives an
    // empty box that contains no point and meets no box.
    Rect boundingBox() const;

    // --- actions ---
    // Runs from the next frame on. The node owns the action.
    void runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    // Stops the running actions that carry this tag.
    void stopActionsByTag(int tag);
    std::size_t numberOfRunningActions() const;
    bool isRunningAnyAction() const { return numberOfRunningActions() > 0; }
    // Changes whenever actions are stopped; composite actions use it to notice they were stopped mid-step.
    std::uint64_t actionGeneration() const { return actionGeneration_; }

    // --- scheduler ---
    // Runs `fn` once, `delaySeconds` from now, while the node is in the running scene. Scheduling a key
    // again restarts it. A node that leaves the scene drops its timers.
    void scheduleOnce(const std::string& key, double delaySeconds, std::function<void()> fn);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAll();

    // --- lifecycle hooks (called by the tree) ---
    virtual void onEnter();
    virtual void onExit();
    // Per-frame work of the node itself (particles, skeletons); actions and timers are handled by the tree.
    virtual void update(double dt) { (void)dt; }

    // Draws this node alone (not its children). `nodeToWorld` is this node's world transform.
    virtual void draw(DrawContext& ctx, const Affine& nodeToWorld) {
        (void)ctx;
        (void)nodeToWorld;
    }

    // Advances actions and timers of this node by one frame (frame number `frame`). The caller keeps the
    // node alive meanwhile (the tree walk does).
    void tick(double dt, std::uint64_t frame);
    // One frame of this node and everything below it, parents first, children in their order: tick()
    // and update() on each running node. Callbacks may change the tree: a child added during the walk
    // waits for the next frame, a child removed before its turn is skipped, and a node removed while the
    // walk is inside it stays alive until the walk has left it. Used by the director.
    void tickTree(double dt, std::uint64_t frame);

  private:
    struct Timer {
        std::string key;
        double remaining;
        std::function<void()> fn;
        std::uint64_t createdFrame;
        bool cancelled = false;
    };
    struct RunningAction {
        std::unique_ptr<Action> action;
        std::uint64_t startFrame = 0;
    };
    // The running actions in the order they were started, used like a vector. Most nodes run one action
    // at a time, so the first is held in place: the walk reaches it without one more trip to memory.
    // While the node's actions are being stepped, a stopped one leaves its place empty (see tick()).
    class ActionList {
      public:
        std::size_t size() const {
            return rest_ && !rest_->empty() ? 1 + rest_->size() : first_.action ? 1 : 0;
        }
        bool empty() const { return size() == 0; }
        RunningAction& operator[](std::size_t i) { return i == 0 ? first_ : (*rest_)[i - 1]; }
        const RunningAction& operator[](std::size_t i) const { return i == 0 ? first_ : (*rest_)[i - 1]; }
        void push_back(RunningAction ra);
        void erase(std::size_t i);
        void clear();
        template <class Pred>
        void eraseIf(Pred pred) {
            if (rest_) std::erase_if(*rest_, pred);
            if (!empty() && pred(first_)) erase(0);
        }

      private:
        RunningAction first_;
        std::unique_ptr<std::vector<RunningAction>> rest_;
    };

    // What few nodes need: timers, the actions stopped while their own tick runs, and the child list as
    // it was when the tree changed under a walk. Made on first need, so the fields the walk reads for
    // every node every frame stay together.
    struct Extras {
        std::vector<Timer> timers;
        std::vector<RunningAction> stoppedWhileTicking;
        std::unique_ptr<std::vector<std::shared_ptr<Node>>> walkedChildren;  // see childrenWillChange()
    };
    Extras& extras();

    void insertChild(std::shared_ptr<Node> child, int z);
    // Called before the child list changes: while the tree walk is going through the children, it goes on
    // through a copy of the list as it was (which also keeps removed children alive until it is done).
    void childrenWillChange();
    void sortChildren();
    void detachChild(std::size_t index);
    // Stops the actions and timers of this node and of everything below it.
    void stopSubtreeWork();

    // What the tree walk and the actions touch every frame comes first, in as few cache lines as it fits:
    // a large scene's update waits on memory, not on arithmetic.
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    bool flipX_ = false;
    bool running_ = false;
    bool walkingChildren_ = false;
    bool tickingActions_ = false;
    Node* parent_ = nullptr;
    std::uint64_t actionGeneration_ = 0;
    std::vector<std::shared_ptr<Node>> children_;
    ActionList actions_;
    std::unique_ptr<Extras> extras_;

    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    Color color_;
    int tag_ = -1;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    std::string name_;
};

using NodePtr = std::shared_ptr<Node>;

// Creates a node of type T owned by a shared pointer.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// A plain container whose content size is the visible area. Anchor (0, 0).
class Layer : public Node {
  public:
    Layer();
    std::string className() const override { return "Layer"; }
};

// The root of what the director runs. Its content size is the visible area and it scales around the
// middle of it.
class Scene : public Node {
  public:
    Scene();
    std::string className() const override { return "Scene"; }
};

}  // namespace vx
