#pragma once
// The grown-up gate: before the game opens anything outside itself (the store page, a mail), a small
// popup asks a question a reader answers at once and a pre-reader cannot guess: "Tap the number seven",
// in words, over four buttons with digits in random order. The right digit goes on; a wrong one, the
// close button or the back key go back, opening and storing nothing. The question comes from the game's
// random numbers, so a seed replays it. While the gate is up the scene under it takes no touches and no
// back key (it raises isReviewRunning, which every screen tests). With the setting grown_up_gate off,
// ask() goes on at once. Each opening and answer is a "gate" log line. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/events/events.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace game {

class GrownUpGate : public vx::Layer {
  public:
    static constexpr std::string_view kNodeName = "GrownUpGate";
    static constexpr int kZOrder = 6000;  // above the rate-us popup
    static constexpr int kChoiceCount = 4;

    // Runs `onPassed` once a grown-up has answered the gate (at once when the gate is switched off).
    // Nothing happens when there is no running scene or a gate is already up.
    static void ask(std::function<void()> onPassed);
    // The gate on the running scene, or null.
    static GrownUpGate* current();

    std::string className() const override { return "GrownUpGate"; }
    void onExit() override;

    // The number asked for (1..9) and the digits of the buttons, left to right.
    int asked() const { return asked_; }
    const std::array<int, kChoiceCount>& choices() const { return choices_; }

    vx::Sprite* backdrop = nullptr;
    vx::Sprite* panel = nullptr;
    vx::Sprite* question = nullptr;
    vx::Sprite* closeButton = nullptr;
    std::array<vx::Sprite*, kChoiceCount> digitButtons{};

  private:
    void init(std::function<void()> onPassed);
    void onTouchBegan(vx::Vec2 panelPoint);
    // Takes the gate down; the scene below gets its input back.
    void close(std::string_view how);

    std::function<void()> onPassed_;
    int asked_ = 0;
    std::array<int, kChoiceCount> choices_{};
    bool reviewWasRunning_ = false;
    bool closed_ = false;
    std::shared_ptr<vx::TouchListener> touchListener_;
    std::shared_ptr<vx::KeyListener> keyListener_;
};

}  // namespace game
