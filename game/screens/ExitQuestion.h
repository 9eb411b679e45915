#pragma once
// The exit question drawn in the game's own style, for a host without an exit dialog of its own (the
// desktop): over the dimmed screen, "Leave the game?" with two big picture buttons a child understands, a
// green Stay (the play arrow) and a red Leave (a door). A tap answers; so do the keys: a glowing focus starts
// on Stay, Left moves it there, Right (and Tab) moves it on to the other one, Enter presses the focused one,
// and the back key stays.
// While it is up the screen under it takes no touches and no back key (it raises isReviewRunning, which
// every screen tests). Each opening and answer is an "exit" log line. Main thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/events/events.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace game {

class ExitQuestion : public vx::Layer {
  public:
    static constexpr std::string_view kNodeName = "ExitQuestion";
    static constexpr int kZOrder = 6000;  // above the rate-us popup

    // Asks on the running scene; `onLeave` runs when the player chooses to leave. Nothing happens when
    // there is no running scene or the question is already up.
    static void ask(std::function<void()> onLeave);
    // The question on the running scene, or null.
    static ExitQuestion* current();

    std::string className() const override { return "ExitQuestion"; }
    void onExit() override;

    vx::Sprite* backdrop = nullptr;
    vx::Sprite* panel = nullptr;
    vx::Sprite* stayButton = nullptr;
    vx::Sprite* leaveButton = nullptr;
    // Behind the button the keyboard's Enter would press.
    vx::Sprite* focusRing = nullptr;

  private:
    void init(std::function<void()> onLeave);
    void onTouchBegan(vx::Vec2 panelPoint);
    void onKey(int key);
    void focus(bool leave);
    void answer(bool leave, std::string_view how);

    std::function<void()> onLeave_;
    bool leaveFocused_ = false;
    bool answered_ = false;
    bool reviewWasRunning_ = false;
    std::shared_ptr<vx::TouchListener> touchListener_;
    std::shared_ptr<vx::KeyListener> keyListener_;
};

}  // namespace game
