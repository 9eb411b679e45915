/*
 * Keeps the node tree and drives it frame by frame. tickTree() runs a node's due timers, then its
 * actions, then update(), and then walks the children. Callbacks may change all of these on the
 * way, so the old child list is kept in walkedChildren, stopped actions wait in
 * stoppedWhileTicking, and cancelled timers stay flagged until their loop ends. Timers and actions
 * are stamped with the director's frame number and wait until a later frame is ticked.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/base/check.h"
#include "engine/director.h"

namespace vx {

namespace {
// Only grows, so a node inserted or given a z-order later sorts after its equals.
std::uint64_t nextArrival = 1;
}

Node::Node() = default;

// Children may outlive this node through other shared pointers, so their plain parent pointer is
// cleared.
Node::~Node() {
    director().events().removeListenersOf(this);
    for (auto& c : children_) c->parent_ = nullptr;
}

Node::Extras& Node::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

// Copies at the first change of a walk only: a later copy would already lack removed children and
// shift the walk's index.
void Node::childrenWillChange() {
    if (walkingChildren_ && !(extras_ && extras_->walkedChildren))
        extras().walkedChildren = std::make_unique<std::vector<std::shared_ptr<Node>>>(children_);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, int tag) {
    if (!VX_CHECK(child && !child->parent_ && child.get() != this)) return;
    if (tag != -1) child->tag_ = tag;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, const std::string& name) {
    if (!VX_CHECK(child && !child->parent_ && child.get() != this)) return;
    child->name_ = name;
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(std::shared_ptr<Node> child, int z) {
    child->parent_ = this;
    child->zOrder_ = z;
    child->arrival_ = nextArrival++;
    // The pointer is moved into the list below, and onEnter() must come after that, so the handler
    // finds the child in place.
    Node* raw = child.get();
    childrenWillChange();
    // Needs a sorted list. With z-orders 0, 1, 1, 2 a new 1 goes to index 3, behind its equals.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const std::shared_ptr<Node>& n) { return zz < n->zOrder_; });
    children_.insert(at, std::move(child));
    if (running_) raw->onEnter();
}

void Node::setLocalZOrder(int z) {
    zOrder_ = z;
    if (parent_) {
        // A new number puts the node last among its equals, even when z has not changed.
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
    if (child->running_) child->onExit();
    child->stopSubtreeWork();  // also when the subtree was not running yet
    // The walk compares parent_, so a child removed before its turn is skipped although the copied
    // list still holds it.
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

// If the parent held the last reference, the node is gone when this returns.
void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChildByTag(int tag) {
    if (Node* c = childByTag(tag)) removeChild(c);
}

void Node::removeChildByName(const std::string& name) {
    if (Node* c = childByName(name)) removeChild(c);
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

// running_ is set first, so a child added by a handler enters at once in insertChild(); the check
// in the loop keeps a child from entering twice.
void Node::onEnter() {
    running_ = true;
    auto copy = children_;
    for (auto& c : copy)
        if (!c->running_) c->onEnter();
}

// Children leave first, while this node still counts as running. The copy allows handlers to
// change the list.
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
    // At 90 degrees c is 0 and s is -1, so the node's x axis points down in the parent's space.
    const float c = std::cos(rad), s = std::sin(rad);
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    Affine t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Puts the anchor on position_. A 100 x 50 box, anchor (0.5, 0.5), scale 2, unrotated at (200,
    // 100) gives tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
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

// During a step the stopped actions are moved aside, not destroyed, since the caller may be the
// very action being stepped.
void Node::stopAllActions() {
    ++actionGeneration_;
    if (tickingActions_) {
        auto& stopped = extras().stoppedWhileTicking;
        for (std::size_t i = 0, count = actions_.size(); i < count; ++i)
            stopped.push_back(std::move(actions_[i]));
    }
    actions_.clear();
}

void Node::stopActionsByTag(int tag) {
    ++actionGeneration_;
    for (std::size_t i = 0; i < actions_.size();) {
        RunningAction& ra = actions_[i];
        if (ra.action && ra.action->tag == tag) {
            if (!tickingActions_) {
                // The next action has now moved to index i, so i stays.
                actions_.erase(i);
                continue;
            }
            // Its place stays, empty, until the step is over, so the actions after it keep theirs.
            extras().stoppedWhileTicking.push_back(std::move(ra));
        }
        ++i;
    }
}

// Places emptied during a step do not count.
std::size_t Node::numberOfRunningActions() const {
    std::size_t running = 0;
    for (std::size_t i = 0; i < actions_.size(); ++i) running += actions_[i].action ? 1 : 0;
    return running;
}

// --- scheduler ---

void Node::scheduleOnce(const std::string& key, double delaySeconds, std::function<void()> fn) {
    // The old timer is only flagged and stays listed until tick() sweeps it, so a key may occur
    // twice but has one live entry at most.
    unschedule(key);
    extras().timers.push_back({key, delaySeconds, std::move(fn), director().frame()});
}

void Node::unschedule(const std::string& key) {
    if (!extras_) return;
    for (auto& t : extras_->timers)
        if (t.key == key) t.cancelled = true;
}

bool Node::isScheduled(const std::string& key) const {
    if (!extras_) return false;
    for (auto& t : extras_->timers)
        if (t.key == key && !t.cancelled) return true;
    return false;
}

void Node::unscheduleAll() {
    if (!extras_) return;
    for (auto& t : extras_->timers) t.cancelled = true;
}

void Node::tickTree(double dt, std::uint64_t frame) {
    tick(dt, frame);
    // tick() may have taken the node out of the scene.
    if (running_) update(dt);
    if (children_.empty()) return;
    // No copy of the list and no reference counting on the common path: only a change during the walk
    // makes childrenWillChange() keep the list as it was.
    walkingChildren_ = true;
    for (std::size_t i = 0;; ++i) {
        // Chosen anew at each turn, because the copy may appear in mid-walk. It has the old order,
        // so i still fits.
        const auto& list = extras_ && extras_->walkedChildren ? *extras_->walkedChildren : children_;
        if (i >= list.size()) break;
        Node& child = *list[i];
        if (child.running_ && child.parent_ == this) child.tickTree(dt, frame);
    }
    walkingChildren_ = false;
    // Releases removed children that only the copy kept alive.
    if (extras_) extras_->walkedChildren.reset();
}

void Node::tick(double dt, std::uint64_t frame) {
    // Timers: work on the ones due, in the order they were scheduled.
    if (extras_ && !extras_->timers.empty()) {
        auto& timers = extras_->timers;
        const std::size_t timerCount = timers.size();
        for (std::size_t i = 0; i < timerCount && i < timers.size(); ++i) {
            Timer& t = timers[i];
            if (t.cancelled || t.createdFrame >= frame) continue;
            // A 0.5 s timer made in frame 10, with dt 0.25, has 0.25 left after frame 11 and fires
            // in frame 12, given an epsilon far below 0.25.
            t.remaining -= dt;
            if (t.remaining <= kTimeEpsilon) {
                // Set before the call, as t may dangle once fn has scheduled something.
                t.cancelled = true;
                auto fn = std::move(t.fn);  // the vector may grow while fn runs
                if (running_) fn();
            }
        }
        std::erase_if(timers, [](const Timer& t) { return t.cancelled; });
    }

    // Actions: those started before this frame advance; finished ones are dropped.
    if (!running_ || actions_.empty()) return;
    tickingActions_ = true;
    const std::size_t actionCount = actions_.size();
    // actionCount leaves out actions started by a step; the live size covers a list emptied by
    // stopAllActions().
    for (std::size_t i = 0; i < actionCount && i < actions_.size(); ++i) {
        RunningAction& ra = actions_[i];
        if (!ra.action || ra.startFrame >= frame || ra.action->isDone()) continue;
        // A step may add actions and move the entries, but the action itself stays where it is.
        Action* a = ra.action.get();
        a->step(dt);
    }
    tickingActions_ = false;
    // No step is under way now, so the stopped actions can be destroyed.
    if (extras_) extras_->stoppedWhileTicking.clear();
    actions_.eraseIf([](const RunningAction& ra) { return !ra.action || ra.action->isDone(); });
}

// A first_ emptied during a step is not refilled while rest_ has entries, which keeps the starting
// order.
void Node::ActionList::push_back(RunningAction ra) {
    if (empty()) {
        first_ = std::move(ra);
        return;
    }
    if (!rest_) rest_ = std::make_unique<std::vector<RunningAction>>();
    rest_->push_back(std::move(ra));
}

// Index i > 0 lives at rest_[i - 1]. With A, B, C, erase(1) drops B from rest_, while erase(0)
// moves B into first_.
void Node::ActionList::erase(std::size_t i) {
    if (i > 0) {
        rest_->erase(rest_->begin() + std::ptrdiff_t(i - 1));
    } else if (rest_ && !rest_->empty()) {
        first_ = std::move(rest_->front());
        rest_->erase(rest_->begin());
    } else {
        first_ = {};
    }
}

void Node::ActionList::clear() {
    first_ = {};
    if (rest_) rest_->clear();
}

// --- Layer and Scene ---

Layer::Layer() {
    setAnchorPoint({0, 0});
    // Read once, at construction; a later change of the visible size is not followed.
    setContentSize(director().visibleSize());
}

Scene::Scene() {
    Size s = director().visibleSize();
    setContentSize(s);
    setAnchorPoint({0.5f, 0.5f});
    // With an 800 x 600 area the middle sits at (400, 300), so at scale 1 the lower left corner
    // falls on (0, 0).
    setPosition(s.width / 2, s.height / 2);
}

}  // namespace vx
