/*
 * Routes touches and the back key from the engine's listeners to the handlers a screen overrides.
 * Each touch event passes through handleTouches, which converts its first touch, stores it in
 * touchPoint and picks the handler by phase. The touch gate works on the same listener, so
 * initScreen has to run before closing it has any effect on touches.
 */
#include "game/shell/screen.h"

#include "engine/director.h"
#include "game/shell/nodes.h"

namespace game {

// A screen whose init() failed was never added, so its scene has no child and reports plain
// "Scene".
std::string ScreenScene::className() const {
    return children().empty() ? "Scene" : children().front()->className();
}

void Screen::initScreen(bool withBackKey) {
    touchListener = std::make_shared<vx::TouchListener>();
    touchListener->onBegan = [this](const std::vector<vx::Touch>& t) { handleTouches(t, 0); };
    touchListener->onMoved = [this](const std::vector<vx::Touch>& t) { handleTouches(t, 1); };
    touchListener->onEnded = [this](const std::vector<vx::Touch>& t) { handleTouches(t, 2); };
    touchListener->onCancelled = [this](const std::vector<vx::Touch>& t) { handleTouches(t, 3); };
    vx::director().events().addTouchListener(touchListener, this);

    // Runs even without a back key; enableKeypad then finds a null listener and does nothing.
    scheduleOnce("enableKeypad", 1.0, [this] { enableKeypad(); });

    if (withBackKey) {
        backKeyListener = std::make_shared<vx::KeyListener>();
        backKeyListener->onReleased = [this](int code) {
            if (code == vx::kKeyBack && !isReviewRunning) onBackKey();
        };
        vx::director().events().addKeyListener(backKeyListener, this);
    }
}

void Screen::handleTouches(const std::vector<vx::Touch>& touches, int phase) {
    if (touches.empty()) return;
    touchPoint = convertTouch(touches.front());
    switch (phase) {
        case 0:
            onTouchBegan(touchPoint);
            break;
        case 1:
            onTouchMoved(touchPoint);
            break;
        case 2:
            onTouchEnded(touchPoint);
            break;
        default:
            onTouchCancelled(touchPoint);
            break;
    }
}

vx::Vec2 Screen::convertTouch(const vx::Touch& touch, const vx::Node* node) const {
    const vx::Node* space = node ? node : gameLayer;
    // Until addGameLayer has run, points are in the screen's own space.
    if (!space) space = this;
    return space->convertToNodeSpace(touch.location);
}

void Screen::enableKeypad() {
    if (backKeyListener) backKeyListener->enabled = true;
}

void Screen::setToucheOff(float seconds) {
    if (touchListener) touchListener->enabled = false;
    onTouchGateClosed();
    // Drops the reopening still pending from an earlier call. With setToucheOff(1) and, half a
    // second later, setToucheOff(2), touches return 2.5 seconds after the first call, not after 1.
    unschedule("setTouche");
    scheduleOnce("setTouche", seconds, [this] { setTouche(); });
}

void Screen::setTouche(float) {
    if (touchListener) touchListener->enabled = true;
}

vx::Node* Screen::addGameLayer(int zOrder) {
    auto layer = vx::make<vx::Layer>();
    placeAtGameLayer(layer.get());
    gameLayer = layer.get();
    addChild(layer, zOrder);
    return gameLayer;
}

vx::Sprite* Screen::addBackground(const std::string& image, int zOrder) {
    return placeOnVisibleArea(addSprite(*this, image, {}, zOrder), 568, 320);
}

void Screen::addAdPlaceholder() {
    auto* ad = placeOnVisibleArea(addSprite(*this, "Ad_Size.png", {}, 10000), 568, 0);
    // The anchor is the middle of the top edge, so the picture hangs below the visible area's
    // bottom edge.
    ad->setAnchorPoint({0.5f, 1.0f});
}

}  // namespace game
