#pragma once
// The grown-up gate: before the game opens anything outside itself (the store page, a mail), a small
// popup asks for three numbers written in words ("four eight two") to be typed on a keypad of the digits
// 0 to 9 and a delete key. A reader does it at once; a child who knows digits but cannot read guesses it
// one time in a thousand. The right three go on; a wrong three clear the boxes for the same number to be
// typed again, twice more, and after the third the gate only says to wait a minute, so guessing is slow
// too. The minute is kept in the settings store on the wall clock, so a restart of the game does not end
// it. The close button and the back key go back, opening and storing nothing. The numbers come from the
// game's random numbers, so a seed replays them. While the gate is up the scene under it takes no touches
// and no back key (it raises isReviewRunning, which every screen tests). With the setting grown_up_gate
// off, ask() goes on at once. Each opening, wrong try and answer is a "gate" log line. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/events/events.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace game {

class GrownUpGate : public vx::Layer {
  public:
    static constexpr std::string_view kNodeName = "GrownUpGate";
    static constexpr int kZOrder = 6000;  // above the rate-us popup
    static constexpr int kDigitCount = 3;
    // Wrong answers the same question takes before the wait.
    static constexpr int kTries = 3;
    // After the last wrong answer the gate asks to wait this long before it asks again.
    static constexpr double kWaitSeconds = 60;
    // The stored key: when the wait ends, in milliseconds of the wall clock.
    static constexpr std::string_view kWaitEndsKey = "GrownUpGateWaitEnds";

    // Runs `onPassed` once a grown-up has answered the gate (at once when the gate is switched off).
    // Nothing happens when there is no running scene or a gate is already up.
    static void ask(std::function<void()> onPassed);
    // The gate on the running scene, or null.
    static GrownUpGate* current();
    // The wall clock the wait is kept on, in seconds; the system clock unless a test sets another (an
    // empty function puts the system clock back).
    static void setClock(std::function<double()> secondsNow);

    std::string className() const override { return "GrownUpGate"; }
    void onExit() override;

    // The digits asked for, in order; those typed so far; the wrong answers it still takes; whether the
    // gate only asks to wait.
    const std::array<int, kDigitCount>& asked() const { return asked_; }
    const std::vector<int>& typed() const { return typed_; }
    int triesLeft() const { return triesLeft_; }
    bool waiting() const { return waiting_; }

    vx::Sprite* backdrop = nullptr;
    vx::Sprite* panel = nullptr;
    vx::Sprite* closeButton = nullptr;
    // The prompt, the asked digits as words, the boxes they are typed into and the typed digits in them.
    vx::Sprite* prompt = nullptr;
    std::array<vx::Sprite*, kDigitCount> words{}, boxes{}, typedDigits{};
    // keys[d] types the digit d; the delete key takes the last typed digit back.
    std::array<vx::Sprite*, 10> keys{};
    vx::Sprite* deleteKey = nullptr;
    // Instead of the question, while the gate asks to wait.
    vx::Sprite* waitNote = nullptr;

  private:
    void init(std::function<void()> onPassed);
    void buildQuestion();
    // The question goes and the wait note takes its place.
    void showWait();
    void onTouchBegan(vx::Vec2 panelPoint);
    void type(int digit);
    void eraseLast();
    void wrongAnswer();
    // Takes the gate down; the scene below gets its input back.
    void close(std::string_view how);

    std::function<void()> onPassed_;
    std::array<int, kDigitCount> asked_{};
    std::vector<int> typed_;
    int triesLeft_ = kTries;
    bool waiting_ = false;
    bool reviewWasRunning_ = false;
    bool closed_ = false;
    std::shared_ptr<vx::TouchListener> touchListener_;
    std::shared_ptr<vx::KeyListener> keyListener_;
};

}  // namespace game
