/*
 * Puts a stay-or-leave popup on the running scene and turns a tap or a key into one answer. ask()
 * creates it, init() draws it, hooks up the listeners and raises isReviewRunning, and both input
 * paths end in answer(). That call counts once: it removes the popup, puts the flag back as init()
 * found it and, for leave, runs the callback last. If the scene goes away unanswered, onExit()
 * clears the flag and the callback does not run.
 */
#include "game/screens/ExitQuestion.h"

#include <string>
#include <utility>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "game/shell/globals.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {
constexpr const char* kTag = "exit";
constexpr std::uint8_t kBackdropOpacity = 150;
// Places on the panel (640 x 420).
constexpr vx::Vec2 kStayAt{190, 200}, kLeaveAt{450, 200};
constexpr float kTitleY = 340, kLabelY = 78;

bool hit(const vx::Node* node, vx::Vec2 point) { return node->boundingBox().contains(point); }
}  // namespace

ExitQuestion* ExitQuestion::current() {
    vx::Scene* scene = vx::director().runningScene();
    return scene ? dynamic_cast<ExitQuestion*>(scene->childByName(std::string(kNodeName))) : nullptr;
}

void ExitQuestion::ask(std::function<void()> onLeave) {
    vx::Scene* scene = vx::director().runningScene();
    // A second ask() while one is up drops its onLeave; the first callback stays in force.
    if (!scene || current()) return;
    auto question = vx::make<ExitQuestion>();
    question->init(std::move(onLeave));
    scene->addChild(question, kZOrder, std::string(kNodeName));
}

void ExitQuestion::init(std::function<void()> onLeave) {
    onLeave_ = std::move(onLeave);

    backdrop = placeOnVisibleArea(addSprite(*this, "RP_BG.png", {}), 568, 320);
    backdrop->setOpacity(kBackdropOpacity);
    panel = placeOnVisibleArea(addSprite(*this, "Exit_Panel.png", {}), 568, 320);
    addSprite(*panel, "Exit_Title.png", {0.5f * panel->contentSize().width, kTitleY});
    // Added before the buttons, so it lies behind them; it swells to 1.06 and back every 1.2 s.
    focusRing = addSprite(*panel, "Exit_Focus.png", kStayAt);
    focusRing->runAction(vx::repeatForever(vx::sequence(vx::scaleTo(0.6, 1.06f), vx::scaleTo(0.6, 1))));
    stayButton = addSprite(*panel, "Exit_Stay.png", kStayAt);
    leaveButton = addSprite(*panel, "Exit_Leave.png", kLeaveAt);
    addSprite(*panel, "Exit_Stay_Label.png", {kStayAt.x, kLabelY});
    addSprite(*panel, "Exit_Leave_Label.png", {kLeaveAt.x, kLabelY});

    touchListener_ = std::make_shared<vx::TouchListener>();
    // The buttons are the panel's children, so the touch is turned into panel space before hit()
    // compares it with their boxes.
    touchListener_->onBegan = [this](const std::vector<vx::Touch>& touches) {
        if (!touches.empty()) onTouchBegan(panel->convertToNodeSpace(touches.front().location));
    };
    vx::director().events().addTouchListener(touchListener_, this);
    keyListener_ = std::make_shared<vx::KeyListener>();
    keyListener_->onReleased = [this](int key) { onKey(key); };
    vx::director().events().addKeyListener(keyListener_, this);

    // The screen below leaves its input alone while this is up.
    reviewWasRunning_ = isReviewRunning;
    // The value saved above may already be true under another popup, which is why answer()
    // restores it instead of clearing it.
    isReviewRunning = true;
    vx::logInfo(kTag, "open");
}

void ExitQuestion::onTouchBegan(vx::Vec2 point) {
    if (hit(stayButton, point))
        answer(false, "tap");
    else if (hit(leaveButton, point))
        answer(true, "tap");
}

void ExitQuestion::onKey(int key) {
    switch (key) {
        case vx::kKeyBack:
            answer(false, "back key");
            break;
        case vx::kKeyLeft:
            focus(false);
            break;
        case vx::kKeyRight:
            focus(!leaveFocused_);
            break;  // Tab comes as Right and goes round
        case vx::kKeyEnter:
            answer(leaveFocused_, "enter");
            break;
        default:
            break;
    }
}

// Only marks a choice; Enter reads leaveFocused_, so the field and the ring must change together.
void ExitQuestion::focus(bool leave) {
    leaveFocused_ = leave;
    focusRing->setPosition(leave ? kLeaveAt : kStayAt);
}

void ExitQuestion::answer(bool leave, std::string_view how) {
    if (answered_) return;
    answered_ = true;
    playEffect("tap button.mp3");
    vx::logInfo(kTag, std::string("answer: ") + (leave ? "leave" : "stay") + " (" + std::string(how) + ")");
    auto keep = shared_from_this();  // the handler that called this runs on after the removal
    auto onLeave = std::move(onLeave_);
    // answered_ is already true, so an onExit() set off by this removal leaves the flag to the
    // line below.
    removeFromParent();
    isReviewRunning = reviewWasRunning_;
    // Runs last, so the callback finds the popup gone and the flag restored.
    if (leave && onLeave) onLeave();
}

void ExitQuestion::onExit() {
    // Gone with its scene: the next screen never inherits a raised flag.
    if (!answered_) {
        answered_ = true;
        isReviewRunning = false;
    }
    vx::Layer::onExit();
}

}  // namespace game
