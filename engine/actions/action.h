#pragma once
// Timed actions on nodes. An action consumes the time it is given and hands back what it did not use,
// so a sequence moves on inside the same frame and durations stay exact on the 1/60 s clock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {

class Node;

class Action {
  public:
    virtual ~Action() = default;
    // Actions come from pools of one size each, so that the actions of a large scene lie side by side in
    // the order they were made, which is the order the tree walk steps them.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);
    // (Re)starts the action on `target`; called when the node runs it and again by repeats.
    virtual void start(Node* target) {
        target_ = target;
        done_ = false;
    }
    // Advances by dt seconds; returns the part of dt it did not use once it is done (0 while running).
    virtual double step(double dt) = 0;
    bool isDone() const { return done_; }
    // Total duration in seconds (infinite for forever actions).
    virtual double duration() const = 0;
    int tag = -1;

  protected:
    bool done_ = false;  // beside `tag`, so that the many small actions of a large scene take less memory
    Node* target_ = nullptr;
};

using ActionPtr = std::unique_ptr<Action>;

// An action spread over a fixed duration; subclasses apply the progress t in 0..1.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double seconds) : duration_(seconds < 0 ? 0 : seconds) {}
    void start(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    // Applies progress t (0 at start, 1 at the end); called at least once with 1.
    virtual void apply(float t) = 0;

  protected:
    virtual void begin() {}
    double duration_;
    double elapsed_ = 0;
};

// An action that takes no time.
class InstantAction : public Action {
  public:
    double step(double dt) override;
    double duration() const override { return 0; }
    virtual void perform() = 0;
};

// --- interval actions ---
ActionPtr moveTo(double seconds, Vec2 to);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr rotateTo(double seconds, float degrees);
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr fadeIn(double seconds);
ActionPtr fadeOut(double seconds);
ActionPtr fadeTo(double seconds, std::uint8_t opacity);
ActionPtr delay(double seconds);

// --- instant actions ---
ActionPtr show();
ActionPtr hide();
ActionPtr callBack(std::function<void()> fn);
// Removes the target from its parent (with clean-up); the node stays alive until the frame's work is done.
ActionPtr removeSelf();

// --- composition ---
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
ActionPtr repeat(ActionPtr action, std::uint32_t times);
ActionPtr repeatForever(ActionPtr action);
// Wraps an interval action with the back-in-out easing curve (overshoots at both ends).
ActionPtr easeBackInOut(ActionPtr action);

template <class... A>
ActionPtr sequence(A... actions) {
    std::vector<ActionPtr> list;
    list.reserve(sizeof...(A));
    (list.push_back(std::move(actions)), ...);
    return sequence(std::move(list));
}
template <class... A>
ActionPtr spawn(A... actions) {
    std::vector<ActionPtr> list;
    list.reserve(sizeof...(A));
    (list.push_back(std::move(actions)), ...);
    return spawn(std::move(list));
}

// Tolerance for "time is up": absorbs the rounding of summed 1/60 s steps.
constexpr double kTimeEpsilon = 1e-7;

}  // namespace vx
