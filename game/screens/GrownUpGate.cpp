#include "game/screens/GrownUpGate.h"

#include <numeric>
#include <string>
#include <utility>

#include "game/shell/globals.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "game/bridge/CommanBridge.h"
#include "engine/base/log.h"
#include "engine/director.h"

namespace game {

namespace {
constexpr const char* kTag = "gate";
constexpr std::uint8_t kBackdropOpacity = 150;
constexpr float kButtonGap = 126;

bool hit(const vx::Node* node, vx::Vec2 point) { return node->boundingBox().contains(point); }

// The digits 1..9 in an order drawn from the game's random numbers; the first one is asked for.
std::array<int, 9> shuffledDigits() {
    std::array<int, 9> digits{};
    std::iota(digits.begin(), digits.end(), 1);
    vx::Random& random = vx::director().random();
    for (std::size_t i = digits.size() - 1; i > 0; --i) std::swap(digits[i], digits[random.next() % (i + 1)]);
    return digits;
}
}  // namespace

GrownUpGate* GrownUpGate::current() {
    vx::Scene* scene = vx::director().runningScene();
    return scene ? dynamic_cast<GrownUpGate*>(scene->childByName(std::string(kNodeName))) : nullptr;
}

void GrownUpGate::ask(std::function<void()> onPassed) {
    if (!bridgeSettings().grownUpGate) {
        onPassed();
        return;
    }
    vx::Scene* scene = vx::director().runningScene();
    if (!scene || current()) return;
    auto gate = vx::make<GrownUpGate>();
    gate->init(std::move(onPassed));
    scene->addChild(gate, kZOrder, std::string(kNodeName));
}

void GrownUpGate::init(std::function<void()> onPassed) {
    onPassed_ = std::move(onPassed);

    const std::array<int, 9> digits = shuffledDigits();
    asked_ = digits[0];
    std::copy_n(digits.begin(), kChoiceCount, choices_.begin());
    const std::uint32_t place = vx::director().random().next() % kChoiceCount;
    std::swap(choices_[0], choices_[place]);  // the right button is anywhere in the row

    backdrop = addSprite(*this, "RP_BG.png", visiblePoint(568, 320));
    backdrop->setOpacity(kBackdropOpacity);
    panel = addSprite(*this, "Gate_Panel.png", visiblePoint(568, 320));
    const vx::Size p = panel->contentSize();
    addSprite(*panel, "Gate_Title.png", {0.5f * p.width, 0.83f * p.height});
    question = addSprite(*panel, numbered("Gate_Question_%d.png", asked_), {0.5f * p.width, 0.6f * p.height});
    closeButton = addSprite(*panel, "Gate_Close.png", {p.width - 44, p.height - 44});
    for (int i = 0; i < kChoiceCount; ++i) {
        const float x = 0.5f * p.width + (float(i) - 0.5f * float(kChoiceCount - 1)) * kButtonGap;
        digitButtons[std::size_t(i)] =
            addSprite(*panel, numbered("Gate_Digit_%d.png", choices_[std::size_t(i)]), {x, 0.27f * p.height});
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

    std::string shown;
    for (int digit : choices_) shown += " " + std::to_string(digit);
    vx::logInfo(kTag, "open: tap " + std::to_string(asked_) + " of" + shown);
}

void GrownUpGate::onTouchBegan(vx::Vec2 point) {
    if (closed_) return;
    if (hit(closeButton, point)) {
        playEffect("tap button.mp3");
        close("closed");
        return;
    }
    for (int i = 0; i < kChoiceCount; ++i) {
        if (!hit(digitButtons[std::size_t(i)], point)) continue;
        playEffect("tap button.mp3");
        const int digit = choices_[std::size_t(i)];
        if (digit != asked_) {
            close("wrong " + std::to_string(digit));
            return;
        }
        auto onPassed = std::move(onPassed_);
        close("right");
        if (onPassed) onPassed();
        return;
    }
}

void GrownUpGate::close(std::string_view how) {
    if (closed_) return;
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
        isReviewRunning = false;
    }
    vx::Layer::onExit();
}

}  // namespace game
