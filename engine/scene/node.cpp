/*
 * Keeps the scene tree and drives it once per frame. Adding a child links it, places it by z-order
 * and enters it if the parent is running; removal undoes this in reverse and stops the subtree's
 * work. tickTree() runs a node's timers, then its actions, then update(), then goes on to the
 * children. Callbacks at any of these points may add, remove or stop things, so lists are walked
 * by index or from a copy, timers are cancelled by a mark, and actions stopped mid-tick are
 * destroyed later.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/director.h"

namespace vx {

namespace {
// One counter for all parents, so arrival numbers never tie between siblings and sortChildren()
// has a definite order.
std::uint64_t nextArrival = 1;
}

Node::Node() = default;

Node::~Node() {
    director().events().removeListenersOf(this);
    // Children can outlive their parent through other shared pointers, so their plain back pointer
    // must not be left dangling.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, int tag) {
    assert(child && !child->parent_ && child.get() != this);
    if (tag != -1) child->tag_ = tag;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, const std::string& name) {
    assert(child && !child->parent_);
    child->name_ = name;
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(std::shared_ptr<Node> child, int z) {
    child->parent_ = this;
    child->zOrder_ = z;
    child->arrival_ = nextArrival++;
    Node* raw = child.get();
    // Must come before the insert: a walk in progress needs the list without the new child.
    childrenWillChange();
    // The upper bound puts the child behind its equals: adding z 0 to children with z 0, 0, 5
    // gives index 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const std::shared_ptr<Node>& n) { return zz < n->zOrder_; });
    children_.insert(at, std::move(child));
    // Last, so that the child already has its parent and its place in the list when its handler
    // runs.
    if (running_) raw->onEnter();
}

void Node::setLocalZOrder(int z) {
    zOrder_ = z;
    if (parent_) {
        // A fresh number moves the node behind its siblings of equal z, even when z itself did not
        // change.
        arrival_ = nextArrival++;
        parent_->sortChildren();
    }
}

void Node::sortChildren() {
    childrenWillChange();
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
}

Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::detachChild(std::size_t index) {
    std::shared_ptr<Node> child = children_[index];  // keeps it alive through onExit
    // The parent link is still set here, so exit handlers can reach the scene.
    if (child->running_) child->onExit();
    child->stopSubtreeWork();  // also when the subtree was not running yet
    child->parent_ = nullptr;
    childrenWillChange();
    children_.erase(children_.begin() + std::ptrdiff_t(index));
}

void Node::removeChild(Node* child) {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i);
            return;
        }
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChildByTag(int tag) {
    if (Node* c = childByTag(tag)) removeChild(c);
}

void Node::removeChildByName(const std::string& name) {
    if (Node* c = childByName(name)) removeChild(c);
}

void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.size() - 1);
}

void Node::stopSubtreeWork() {
    stopAllActions();
    unscheduleAll();
    for (auto& c : children_) c->stopSubtreeWork();
}

Scene* Node::scene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(n);
}

void Node::onEnter() {
    running_ = true;
    // Handlers may change children_, which would invalidate a direct iteration. A child added
    // meanwhile has already been entered by insertChild(), since running_ is set first.
    auto copy = children_;
    for (auto& c : copy)
        if (!c->running_) c->onEnter();
}

void Node::onExit() {
    auto copy = children_;
    for (auto& c : copy)
        if (c->running_) c->onExit();
    running_ = false;
    // Leaving the scene is the end of a node's timed work.
    stopAllActions();
    unscheduleAll();
}

Affine Node::nodeToParentTransform() const {
    // parent <- translate(position) * rotate * scale * translate(-anchor in points)
    const float rad = -rotation_ * float(std::numbers::pi) / 180.0f;  // clockwise positive
    const float c = std::cos(rad), s = std::sin(rad);
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    Affine t;
    // Example: box 100 x 50, anchor (0.5, 0.5), scale 2, no rotation, position (10, 20) gives tx =
    // 10 - 100 = -90 and ty = 20 - 50 = -30, so the anchor point (50, 25) lands on (10, 20).
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    if (scaleX_ == 0 || scaleY_ == 0) return {position_, {0, 0}};
    return nodeToParentTransform().applyBox({{0, 0}, contentSize_});
}

// --- actions ---

void Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return;
    action->start(this);
    actions_.push_back({std::move(action), director().frame()});
}

void Node::stopAllActions() {
    ++actionGeneration_;
    if (tickingActions_) {
        // The action being stepped may be the one that stops its node; parking it here keeps it
        // alive until tick() has finished its loop.
        for (auto& a : actions_) stoppedWhileTicking_.push_back(std::move(a));
    }
    actions_.clear();
}

void Node::stopActionsByTag(int tag) {
    ++actionGeneration_;
    for (std::size_t i = 0; i < actions_.size();) {
        if (actions_[i].action->tag == tag) {
            if (tickingActions_) stoppedWhileTicking_.push_back(std::move(actions_[i]));
            actions_.erase(actions_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

std::size_t Node::numberOfRunningActions() const { return actions_.size(); }

// --- scheduler ---

void Node::scheduleOnce(const std::string& key, double delaySeconds, std::function<void()> fn) {
    unschedule(key);
    // The cancelled entry of the same key may still be in the list; lookups skip it and tick()
    // erases it.
    timers_.push_back({key, delaySeconds, std::move(fn), director().frame()});
}

void Node::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (t.key == key) t.cancelled = true;
}

bool Node::isScheduled(const std::string& key) const {
    for (auto& t : timers_)
        if (t.key == key && !t.cancelled) return true;
    return false;
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t.cancelled = true;
}

namespace {
// How many places ahead to fetch. Nodes come first because reading a node's action list touches
// the node: node 8 is requested at i = 0 and read at i = 4.
constexpr std::size_t kPrefetchNodes = 8, kPrefetchActions = 4;
}

void Node::tickTree(double dt, std::uint64_t frame) {
    tick(dt, frame);
    // Checked after tick(), since a timer or action may have taken this node out of the scene.
    if (running_) update(dt);
    // No copy of the list and no reference counting on the common path: only a change during the walk
    // makes childrenWillChange() keep the list as it was.
    walkingChildren_ = true;
    for (std::size_t i = 0;; ++i) {
        // Chosen anew at each step: a callback may have just caused the copy, and children_ may
        // have been reallocated.
        const auto& list = walkedChildren_ ? *walkedChildren_ : children_;
        if (i >= list.size()) break;
        // Children lie all over the heap: ask early for the nodes a few places on, and for the actions
        // of the nearer ones, so that large scenes do not wait on memory at every node.
        if (i + kPrefetchNodes < list.size()) __builtin_prefetch(list[i + kPrefetchNodes].get());
        if (i + kPrefetchActions < list.size()) {
            const Node& soon = *list[i + kPrefetchActions];
            if (!soon.actions_.empty()) __builtin_prefetch(soon.actions_.data());
        }
        Node& child = *list[i];
        // The copied list can still hold children that were removed or moved to another parent;
        // the parent check skips them.
        if (child.running_ && child.parent_ == this) child.tickTree(dt, frame);
    }
    walkingChildren_ = false;
    walkedChildren_.reset();
}

void Node::tick(double dt, std::uint64_t frame) {
    // Timers: work on the ones due, in the order they were scheduled.
    const std::size_t timerCount = timers_.size();
    // The count is taken before the loop, so timers added by callbacks wait for a later frame.
    for (std::size_t i = 0; i < timerCount && i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        // Time starts to count in the frame after scheduling: 0.5 s set in frame 10 with steps of
        // 0.25 s is due in frame 12.
        if (t.cancelled || t.createdFrame >= frame) continue;
        t.remaining -= dt;
        if (t.remaining <= kTimeEpsilon) {
            // Marked before the call, so the callback can schedule the same key again; `t` must
            // not be used once it runs.
            t.cancelled = true;
            auto fn = std::move(t.fn);  // the vector may grow while fn runs
            if (running_) fn();
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });

    // Actions: those started before this frame advance; finished ones are dropped.
    if (!running_) return;
    tickingActions_ = true;
    const std::size_t actionCount = actions_.size();
    for (std::size_t i = 0; i < actionCount && i < actions_.size(); ++i) {
        RunningAction& ra = actions_[i];
        // Actions started in this frame are passed over until the next one.
        if (!ra.action || ra.startFrame >= frame || ra.action->isDone()) continue;
        // step() may start or stop actions and so move the vector's elements; `ra` is not touched
        // after it.
        Action* a = ra.action.get();
        a->step(dt);
    }
    tickingActions_ = false;
    // Only now is no step() of this node on the stack, so the parked actions can be destroyed.
    stoppedWhileTicking_.clear();
    std::erase_if(actions_, [](const RunningAction& ra) { return !ra.action || ra.action->isDone(); });
}

// --- Layer and Scene ---

Layer::Layer() {
    setAnchorPoint({0, 0});
    setContentSize(director().visibleSize());
}

Scene::Scene() {
    Size s = director().visibleSize();
    setContentSize(s);
    setAnchorPoint({0.5f, 0.5f});
    // Centre anchor at the centre of the area: for 800 x 600 the position is (400, 300), and at
    // scale 1 the scene's corner falls on (0, 0).
    setPosition(s.width / 2, s.height / 2);
}

}  // namespace vx
