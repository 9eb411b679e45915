/*
 * Changes nodes over time: moves, turns, scales, fades, waits and callbacks, and their composition
 * into sequences, parallel groups and repeats. start() binds an action to a node and resets it,
 * then step() is called with seconds until isDone(). The composing actions pass the time a
 * finished part hands back to whatever comes next. A callback may change the node's actions in the
 * middle of a step, so they compare the node's action generation before and after each part and
 * back out when it moved. Callers reach the classes only through the factory functions at the end.
 */
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <mutex>

#include "engine/scene/node.h"

namespace vx {

// Under AddressSanitizer actions come from the ordinary heap, so that it still sees an action used after
// it was freed (a pool would hand the memory on without a word).
#if !__has_include(<memory_resource>)
#define VX_ACTION_POOLS 0  // a standard library without std::pmr (the browser build's libc++) has no pools
#elif defined(__SANITIZE_ADDRESS__)
#define VX_ACTION_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ACTION_POOLS 0
#endif
#endif
#ifndef VX_ACTION_POOLS
// Also reached when the compiler has __has_feature but the sanitizer is off, since that branch
// then defines nothing.
#define VX_ACTION_POOLS 1
#endif

#if VX_ACTION_POOLS
namespace {
// One pool per block size, behind a lock: actions are made on the main thread, but nothing stops a test
// or a host from making a game elsewhere.
class ActionPools {
  public:
    void* allocate(std::size_t size) {
        std::lock_guard lock(mutex_);
        return pools_.allocate(size);
    }
    void deallocate(void* memory, std::size_t size) {
        std::lock_guard lock(mutex_);
        // The size must be the one given to allocate(), because the resource uses it to find the
        // pool the block belongs to.
        pools_.deallocate(memory, size);
    }

  private:
    std::mutex mutex_;
    std::pmr::unsynchronized_pool_resource pools_;
};

// Never destroyed: actions held by process-wide objects may be freed after static destruction began.
ActionPools& actionPools() {
    static auto* pools = new ActionPools();
    return *pools;
}
}  // namespace

void* Action::operator new(std::size_t size) { return actionPools().allocate(size); }

// Deleting through an Action pointer still passes the size of the real class here, because the
// destructor is virtual.
void Action::operator delete(void* memory, std::size_t size) { actionPools().deallocate(memory, size); }
#else
void* Action::operator new(std::size_t size) { return ::operator new(size); }

void Action::operator delete(void* memory, std::size_t size) { ::operator delete(memory, size); }
#endif

// begin() comes last because it reads the node through target_. It runs on each restart, so a
// repeated action takes its starting values afresh.
void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    begin();
}

// With a duration of 0.1, 0.09 already elapsed and dt = 0.03, this applies 1 and hands back 0.02.
// A duration of 0 ends on the first step, before the division below is reached.
double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        apply(1.0f);
        done_ = true;
        // The tolerance can end the action slightly early, which would make the difference
        // negative.
        return std::max(0.0, elapsed_ - duration_);
    }
    apply(float(elapsed_ / duration_));
    return 0;
}

// Marked done before perform(), so nothing of this object is written after a callback has run. The
// whole dt goes back, as the action takes no time.
double InstantAction::step(double dt) {
    if (!done_) {
        done_ = true;
        perform();
    }
    return dt;
}

namespace {

// t is not limited: values outside 0..1 go past a or b, which the easing curve relies on.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// to_ is a place or an offset, and begin() turns either into end_. Repeating an offset of 5 from x
// = 10 ends at 15, then 20. Each step sets the position outright, so two moves running at once on
// a node do not add up: the one applied last wins.
class MoveTo : public IntervalAction {
  public:
    MoveTo(double s, Vec2 to, bool relative) : IntervalAction(s), to_(to), relative_(relative) {}
    void begin() override {
        from_ = target_->position();
        end_ = relative_ ? from_ + to_ : to_;
    }
    void apply(float t) override { target_->setPosition(lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t)); }

  private:
    Vec2 to_, from_, end_;
    bool relative_;
};

// Turns linearly from the current angle and does not look for the shorter way: from 350 to 10 it
// runs back through 180.
class RotateTo : public IntervalAction {
  public:
    RotateTo(double s, float deg, bool relative) : IntervalAction(s), deg_(deg), relative_(relative) {}
    void begin() override {
        from_ = target_->rotation();
        end_ = relative_ ? from_ + deg_ : deg_;
    }
    void apply(float t) override { target_->setRotation(lerp(from_, end_, t)); }

  private:
    float deg_, from_ = 0, end_ = 0;
    bool relative_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double s, float sx, float sy) : IntervalAction(s), sx_(sx), sy_(sy) {}
    void begin() override {
        fx_ = target_->scaleX();
        fy_ = target_->scaleY();
    }
    void apply(float t) override { target_->setScale(lerp(fx_, sx_, t), lerp(fy_, sy_, t)); }

  private:
    float sx_, sy_, fx_ = 1, fy_ = 1;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double s, std::uint8_t to) : IntervalAction(s), to_(to) {}
    void begin() override { from_ = target_->opacity(); }
    // Clamped: an easing curve may run past both ends.
    void apply(float t) override {
        // Without the clamp a value such as 280 would wrap to 24 in the cast. The bounds are long
        // because lround returns long.
        target_->setOpacity(std::uint8_t(std::clamp(std::lround(lerp(from_, to_, t)), 0L, 255L)));
    }

  private:
    float to_, from_ = 255;
};

class Delay : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    void apply(float) override {}
};

class CallBack : public InstantAction {
  public:
    explicit CallBack(std::function<void()> fn) : fn_(std::move(fn)) {}
    void perform() override {
        // Calling an empty std::function would throw, so an empty one does nothing.
        if (fn_) fn_();
    }

  private:
    std::function<void()> fn_;
};

class SetVisible : public InstantAction {
  public:
    explicit SetVisible(bool v) : v_(v) {}
    void perform() override { target_->setVisible(v_); }

  private:
    bool v_;
};

class RemoveSelf : public InstantAction {
  public:
    void perform() override { target_->removeFromParent(); }
};

// Runs its parts one after another. A part is started only when its turn comes, so it takes its
// starting values from the node as the previous part left it.
class Sequence : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> list)
        : list_(std::move(list)), current_(list_.empty() ? nullptr : list_[0].get()) {}
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        current_ = list_.empty() ? nullptr : list_[0].get();
        if (current_) current_->start(target);
    }
    // With parts delay(0.01), a callback and delay(1), a dt of 0.016 finishes the first, runs the
    // callback and puts the last 0.006 in, all within one step.
    double step(double dt) override {
        double left = dt;
        // Gives the current part its step even when dt is 0.
        bool first = true;
        const std::uint64_t generation = target_->actionGeneration();
        // Each part gets what the previous one left over. Instant parts run even with nothing left.
        while (current_ && (first || left > 0 || current_->duration() == 0)) {
            first = false;
            left = current_->step(left);
            if (!current_->isDone()) return 0;
            // The node and the part are both read after the callback has run, so they must outlive
            // this step even if the callback removed them.
            if (target_->actionGeneration() != generation) return 0;  // a part's callback stopped us
            current_ = ++index_ < list_.size() ? list_[index_].get() : nullptr;
            if (current_) current_->start(target_);
        }
        // Also true for an empty list, which is done on its first step and hands back the whole
        // dt. repeat() with zero times depends on this.
        if (!current_) {
            done_ = true;
            return left;
        }
        // The next part is already started here, but no time is left for it, so it gets its first
        // step next time.
        return 0;
    }
    double duration() const override {
        double d = 0;
        for (auto& a : list_) d += a->duration();
        return d;
    }

  private:
    std::vector<ActionPtr> list_;
    // The part running now, kept here so that a frame inside one part reads no more of the list.
    Action* current_;
    std::size_t index_ = 0;
};

// Gives each unfinished part the same dt and is done when the last one is. What it hands back is
// the smallest remainder of this step: parts returning 0.07 and 0.02 give 0.02, the time since the
// longer one ended.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> list) : list_(std::move(list)) {}
    void start(Node* target) override {
        Action::start(target);
        for (auto& a : list_) a->start(target);
    }
    double step(double dt) override {
        double left = dt;
        bool all = true;
        const std::uint64_t generation = target_->actionGeneration();
        for (auto& a : list_) {
            // A part that ended in an earlier step must not run again while the others go on.
            if (a->isDone()) continue;
            double l = a->step(dt);
            if (target_->actionGeneration() != generation) return 0;  // a part's callback stopped us
            if (a->isDone())
                left = std::min(left, l);
            else
                all = false;
        }
        if (!all) return 0;
        done_ = true;
        return left;
    }
    double duration() const override {
        double d = 0;
        for (auto& a : list_) d = std::max(d, a->duration());
        return d;
    }

  private:
    std::vector<ActionPtr> list_;
};

// Plays one inner action again and again by restarting it. Time left from one round goes into the
// next: with an inner duration of 0.05 and dt = 0.12, two rounds finish and the third is 0.02 in.
class Repeat : public Action {
  public:
    // times == 0 means forever.
    Repeat(ActionPtr inner, std::uint64_t times) : inner_(std::move(inner)), times_(times) {}
    void start(Node* target) override {
        Action::start(target);
        count_ = 0;
        inner_->start(target);
    }
    double step(double dt) override {
        const std::uint64_t generation = target_->actionGeneration();
        double left = inner_->step(dt);
        while (inner_->isDone()) {
            // Checked before the restart, so a callback that stopped the node's actions does not
            // see another round begin.
            if (target_->actionGeneration() != generation) return 0;
            ++count_;
            if (times_ != 0 && count_ >= times_) {
                done_ = true;
                return left;
            }
            inner_->start(target_);
            // An inner action that takes no time would loop without end inside one frame.
            if (left <= 0 || inner_->duration() <= 0) return 0;
            left = inner_->step(left);
        }
        return 0;
    }
    // The infinity carries through the sums and maxima of enclosing actions, so a sequence or
    // group holding an endless repeat is endless too.
    double duration() const override {
        return times_ == 0 ? std::numeric_limits<double>::infinity() : inner_->duration() * double(times_);
    }

  private:
    ActionPtr inner_;
    std::uint64_t times_;
    std::uint64_t count_ = 0;
};

// Back-in-out: pulls back a little, overshoots a little, settles.
float backInOut(float t) {
    // The curve dips to about -0.1 at t = 0.25, passes 0.5 halfway and peaks near 1.1 at t = 0.75.
    const float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

class EaseBackInOut : public IntervalAction {
  public:
    // The base is initialised before the member, so the duration is read while `inner` still owns
    // its action.
    explicit EaseBackInOut(std::unique_ptr<IntervalAction> inner)
        : IntervalAction(inner->duration()), inner_(std::move(inner)) {}
    void begin() override { inner_->start(target_); }
    // The inner action is started but not stepped; this class keeps the time and only feeds it
    // progress. The last call passes exactly 1.
    void apply(float t) override { inner_->apply(t >= 1.0f ? 1.0f : backInOut(t)); }

  private:
    std::unique_ptr<IntervalAction> inner_;
};

}  // namespace

ActionPtr moveTo(double s, Vec2 to) { return std::make_unique<MoveTo>(s, to, false); }
ActionPtr moveBy(double s, Vec2 d) { return std::make_unique<MoveTo>(s, d, true); }
ActionPtr rotateTo(double s, float deg) { return std::make_unique<RotateTo>(s, deg, false); }
ActionPtr rotateBy(double s, float deg) { return std::make_unique<RotateTo>(s, deg, true); }
ActionPtr scaleTo(double s, float scale) { return std::make_unique<ScaleTo>(s, scale, scale); }
ActionPtr scaleTo(double s, float sx, float sy) { return std::make_unique<ScaleTo>(s, sx, sy); }
// Fades from the node's current opacity, not from 0, so a node that should appear must be made
// transparent first.
ActionPtr fadeIn(double s) { return std::make_unique<FadeTo>(s, 255); }
ActionPtr fadeOut(double s) { return std::make_unique<FadeTo>(s, 0); }
ActionPtr fadeTo(double s, std::uint8_t o) { return std::make_unique<FadeTo>(s, o); }
ActionPtr delay(double s) { return std::make_unique<Delay>(s); }
ActionPtr show() { return std::make_unique<SetVisible>(true); }
ActionPtr hide() { return std::make_unique<SetVisible>(false); }
ActionPtr callBack(std::function<void()> fn) { return std::make_unique<CallBack>(std::move(fn)); }
ActionPtr removeSelf() { return std::make_unique<RemoveSelf>(); }
ActionPtr sequence(std::vector<ActionPtr> list) { return std::make_unique<Sequence>(std::move(list)); }
ActionPtr spawn(std::vector<ActionPtr> list) { return std::make_unique<Spawn>(std::move(list)); }
// Zero must not reach Repeat, which reads it as forever.
ActionPtr repeat(ActionPtr a, std::uint32_t times) {
    // Repeating zero times finishes at once.
    if (times == 0) return sequence(std::vector<ActionPtr>{});
    return std::make_unique<Repeat>(std::move(a), times);
}
ActionPtr repeatForever(ActionPtr a) { return std::make_unique<Repeat>(std::move(a), 0); }
ActionPtr easeBackInOut(ActionPtr a) {
    auto* interval = dynamic_cast<IntervalAction*>(a.get());
    if (!interval) return a;  // only interval actions have a curve to ease
    // The wrapper takes over the same object under its narrower type, so `a` has to let go of it
    // or it would be freed twice.
    a.release();
    return std::make_unique<EaseBackInOut>(std::unique_ptr<IntervalAction>(interval));
}

}  // namespace vx
