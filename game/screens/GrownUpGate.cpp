/*
 * Runs a popup that calls onPassed only after the three asked digits have been typed in order.
 * ask() puts one gate on the running scene, or calls onPassed at once when the setting is off;
 * init() then shows the wait note if a stored wait is still running, and otherwise a new question.
 * Digit taps reach type(), which compares on the third digit and goes on to close() and onPassed,
 * or to wrongAnswer(). The last wrong answer stores the end of the wait and swaps the question for
 * the note. isReviewRunning is raised in init(), and closed_ sees that it is put back once.
 */
#include "game/screens/GrownUpGate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/director.h"
#include "game/bridge/CommanBridge.h"
#include "game/shell/globals.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "game/shell/store_keys.h"

namespace game {

namespace {
constexpr const char* kTag = "gate";
constexpr std::uint8_t kBackdropOpacity = 150;

// Places on the panel (800 x 540): the words over their boxes on the left, the keypad on the right (1 2 3
// at the top, 0 under 8 with the delete key beside it).
constexpr float kColumnX[GrownUpGate::kDigitCount] = {100, 220, 340};
constexpr float kWordY = 320, kBoxY = 220;
constexpr float kKeyX = 530, kKeyTop = 380, kKeyStepX = 100, kKeyStepY = 95;
constexpr vx::Vec2 kDeletePlace{kKeyX + 2 * kKeyStepX, kKeyTop - 3 * kKeyStepY};
// A wrong answer shakes the boxes as they empty.
constexpr float kShakeUnits = 8;
constexpr double kShakeSwingSeconds = 0.06;

// Digits 1 to 9 fill rows of three from the top: for 5, (5 - 1) % 3 = 1 and (5 - 1) / 3 = 1 give
// 630, 285. Zero does not fit that sum and gets the middle of the fourth row, 630, 95.
vx::Vec2 keyPlace(int digit) {
    if (digit == 0) return {kKeyX + kKeyStepX, kKeyTop - 3 * kKeyStepY};
    return {kKeyX + float((digit - 1) % 3) * kKeyStepX, kKeyTop - float((digit - 1) / 3) * kKeyStepY};
}

// Sprites not on show are null, so during a wait the digit keys and the delete key match no tap.
bool hit(const vx::Node* node, vx::Vec2 point) { return node && node->boundingBox().contains(point); }

std::string digitList(const auto& digits) {
    std::string out;
    for (int d : digits) out += (out.empty() ? "" : " ") + std::to_string(d);
    return out;
}

std::function<double()>& clockSlot() {
    static std::function<double()> clock;
    return clock;
}

double wallSeconds() {
    if (clockSlot()) return clockSlot()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string inSeconds(double seconds) { return std::to_string(std::lround(seconds)) + " s"; }

// The seconds still to wait: 0 when no wait is stored or it is over. A stored end further off than a whole
// wait (the clock was set back, or the store holds something odd) is one log line, and the wait starts
// afresh from now.
double secondsToWait() {
    const std::int64_t endsMs = storedInt(GrownUpGate::kWaitEndsKey);
    if (endsMs <= 0) return 0;
    const double left = double(endsMs) / 1000 - wallSeconds();
    if (left <= 0) return 0;
    // An end 30 s ahead returns 30; one 3600 s ahead is rewritten to 60 s from now.
    if (left > GrownUpGate::kWaitSeconds) {
        vx::logInfo(kTag, "the stored wait ends " + inSeconds(left) +
                              " from now, more than a wait: it waits one from now");
        // Rounded up to a whole millisecond, so the stored end does not cut the wait short.
        storeInt(GrownUpGate::kWaitEndsKey,
                 std::int64_t(std::ceil((wallSeconds() + GrownUpGate::kWaitSeconds) * 1000)));
        return GrownUpGate::kWaitSeconds;
    }
    return left;
}

}  // namespace

GrownUpGate* GrownUpGate::current() {
    vx::Scene* scene = vx::director().runningScene();
    return scene ? dynamic_cast<GrownUpGate*>(scene->childByName(std::string(kNodeName))) : nullptr;
}

void GrownUpGate::setClock(std::function<double()> secondsNow) { clockSlot() = std::move(secondsNow); }

void GrownUpGate::ask(std::function<void()> onPassed) {
    if (!bridgeSettings().grownUpGate) {
        onPassed();
        return;
    }
    vx::Scene* scene = vx::director().runningScene();
    // When a gate is already up, the new onPassed is dropped and the first one stays.
    if (!scene || current()) return;
    auto gate = vx::make<GrownUpGate>();
    gate->init(std::move(onPassed));
    scene->addChild(gate, kZOrder, std::string(kNodeName));
}

void GrownUpGate::init(std::function<void()> onPassed) {
    onPassed_ = std::move(onPassed);

    backdrop = placeOnVisibleArea(addSprite(*this, "RP_BG.png", {}), 568, 320);
    backdrop->setOpacity(kBackdropOpacity);
    panel = placeOnVisibleArea(addSprite(*this, "Gate_Panel.png", {}), 568, 320);
    const vx::Size p = panel->contentSize();
    addSprite(*panel, "Gate_Title.png", {0.5f * p.width, 470});
    closeButton = addSprite(*panel, "Gate_Close.png", {p.width - 44, p.height - 44});
    // The stored wait is read only here, so a gate that opens on the note keeps it until closed;
    // asking again after the end brings a question.
    if (const double wait = secondsToWait(); wait > 0) {
        showWait();
        vx::logInfo(kTag, "open: wait " + inSeconds(wait));
    } else {
        buildQuestion();
        vx::logInfo(kTag, "open: type " + digitList(asked_));
    }

    touchListener_ = std::make_shared<vx::TouchListener>();
    touchListener_->onBegan = [this](const std::vector<vx::Touch>& touches) {
        if (!touches.empty()) onTouchBegan(panel->convertToNodeSpace(touches.front().location));
    };
    vx::director().events().addTouchListener(touchListener_, this);
    keyListener_ = std::make_shared<vx::KeyListener>();
    keyListener_->onReleased = [this](int key) {
        if (key == vx::kKeyBack) close("back key");
    };
    vx::director().events().addKeyListener(keyListener_, this);

    // Every screen (and the rate-us popup) leaves its input alone while this is up.
    reviewWasRunning_ = isReviewRunning;
    isReviewRunning = true;
}

void GrownUpGate::buildQuestion() {
    vx::Random& random = vx::director().random();
    // Each digit is drawn on its own, so repeats such as 4 4 0 can come up.
    for (int& digit : asked_) digit = int(random.next() % 10);
    prompt = addSprite(*panel, "Gate_Prompt.png", {220, 400});
    for (std::size_t i = 0; i < kDigitCount; ++i) {
        words[i] = addSprite(*panel, numbered("Gate_Word_%d.png", asked_[i]), {kColumnX[i], kWordY});
        boxes[i] = addSprite(*panel, "Gate_Slot.png", {kColumnX[i], kBoxY});
    }
    for (int digit = 0; digit <= 9; ++digit)
        keys[std::size_t(digit)] = addSprite(*panel, numbered("Gate_Digit_%d.png", digit), keyPlace(digit));
    deleteKey = addSprite(*panel, "Gate_Delete.png", kDeletePlace);
}

// Serves two callers: from init() the question's sprites are still null and drop() passes over
// them, while from wrongAnswer() they are on the panel and go. The pointers become null as well,
// since hit() reads them.
void GrownUpGate::showWait() {
    waiting_ = true;
    auto drop = [](vx::Sprite*& sprite) {
        if (sprite) sprite->removeFromParent();
        sprite = nullptr;
    };
    drop(prompt);
    drop(deleteKey);
    for (auto* group : {&words, &boxes, &typedDigits})
        for (vx::Sprite*& sprite : *group) drop(sprite);
    for (vx::Sprite*& key : keys) drop(key);
    const vx::Size p = panel->contentSize();
    waitNote = addSprite(*panel, "Gate_Wait.png", {0.5f * p.width, 0.45f * p.height});
}

void GrownUpGate::onTouchBegan(vx::Vec2 point) {
    if (closed_) return;
    if (hit(closeButton, point)) {
        playEffect("tap button.mp3");
        close("closed");
        return;
    }
    if (hit(deleteKey, point)) {
        playEffect("tap button.mp3");
        eraseLast();
        return;
    }
    for (int digit = 0; digit <= 9; ++digit) {
        if (!hit(keys[std::size_t(digit)], point)) continue;
        playEffect("tap button.mp3");
        type(digit);
        return;
    }
}

void GrownUpGate::eraseLast() {
    if (typed_.empty()) return;
    typed_.pop_back();
    // After the pop the size is the index of the digit just removed: going from three typed to two
    // empties slot 2.
    vx::Sprite*& shown = typedDigits[typed_.size()];
    shown->removeFromParent();
    shown = nullptr;
}

void GrownUpGate::type(int digit) {
    // Taken before the push, so it is the new digit's box, 0 to 2. The third digit either closes
    // the gate or gets typed_ cleared, so a fourth never arrives here.
    const std::size_t at = typed_.size();
    typed_.push_back(digit);
    typedDigits[at] = addSprite(*panel, numbered("Gate_Typed_%d.png", digit), {kColumnX[at], kBoxY});
    if (typed_.size() < kDigitCount) return;
    if (!std::equal(typed_.begin(), typed_.end(), asked_.begin())) {
        wrongAnswer();
        return;
    }
    // The callback is taken out first and close() comes before it runs, so whatever it opens finds
    // the gate gone and isReviewRunning restored.
    auto onPassed = std::move(onPassed_);
    close("right");
    if (onPassed) onPassed();
}

void GrownUpGate::wrongAnswer() {
    // The text is made before typed_ is cleared, or the log line would show no digits.
    const std::string wrong = "wrong " + digitList(typed_);
    typed_.clear();
    playEffect("Locked_Knock.mp3");
    if (--triesLeft_ > 0) {
        vx::logInfo(kTag, "try: " + wrong + ", " + std::to_string(triesLeft_) + " more");
        // No null test is needed: wrongAnswer() is reached only with three digits typed, so every
        // slot holds a sprite.
        for (vx::Sprite*& shown : typedDigits) {
            shown->removeFromParent();
            shown = nullptr;
        }
        // The moves of 8, -16, 16 and -8 add up to zero, so the boxes end where they began, after
        // 0.18 s.
        for (vx::Sprite* box : boxes)
            box->runAction(vx::sequence(vx::moveBy(kShakeSwingSeconds / 2, {kShakeUnits, 0}),
                                        vx::moveBy(kShakeSwingSeconds, {-2 * kShakeUnits, 0}),
                                        vx::moveBy(kShakeSwingSeconds, {2 * kShakeUnits, 0}),
                                        vx::moveBy(kShakeSwingSeconds / 2, {-kShakeUnits, 0})));
        return;
    }
    // Reached on the third wrong answer, when triesLeft_ has gone from 3 to 0.
    storeInt(kWaitEndsKey, std::int64_t(std::ceil((wallSeconds() + kWaitSeconds) * 1000)));
    vx::logInfo(kTag, "answer: " + wrong + ", wait " + inSeconds(kWaitSeconds));
    showWait();
}

void GrownUpGate::close(std::string_view how) {
    if (closed_) return;
    // Set before the removal, so an onExit() that follows from it neither logs a second answer nor
    // touches the flag.
    closed_ = true;
    vx::logInfo(kTag, "answer: " + std::string(how));
    auto keep = shared_from_this();  // the handler that called this runs on after the removal
    removeFromParent();
    isReviewRunning = reviewWasRunning_;  // the popup below, if any, is still up
}

void GrownUpGate::onExit() {
    // Gone with its scene: the next screen never inherits a raised flag.
    if (!closed_) {
        closed_ = true;
        vx::logInfo(kTag, "answer: none, the scene was replaced");
        // Cleared outright, even when reviewWasRunning_ is true; close() is the path that restores
        // it.
        isReviewRunning = false;
    }
    vx::Layer::onExit();
}

}  // namespace game
