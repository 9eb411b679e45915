#pragma once
// The skeleton every screen is built on: a layer with a static scene factory, a creation routine, one
// all-at-once touch listener, an optional back-key listener, the touch gate and the ad placeholder.
// A screen overrides the three touch handlers (given the first touch in the game layer's space) and the
// back key; the skeleton does the conversion, the gate and the common creation steps.

#include <memory>
#include <string>

#include "engine/events/events.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "game/shell/globals.h"

namespace game {

class helper_class;

// A scene that reports the class of the screen it holds (for the trace and dumps).
class ScreenScene : public vx::Scene {
  public:
    std::string className() const override;
};

class Screen : public vx::Layer {
  public:
    // Builds an empty scene, creates the screen with its creation routine and adds it. If creation fails,
    // the screen is discarded and the scene stays empty.
    template <class T, class... Args>
    static std::shared_ptr<vx::Scene> createScene(Args&&... args) {
        auto scene = vx::make<ScreenScene>();
        auto screen = vx::make<T>(std::forward<Args>(args)...);
        if (screen->init()) scene->addChild(screen);
        return scene;
    }

    // The creation routine; run once.
    virtual bool init() = 0;

    // The touch gate: closes the touch listener and reopens it `seconds` later. A second call restarts
    // the wait with the new time.
    void setToucheOff(float seconds);
    void setTouche(float unused = 0);
    void enableKeypad();
    bool touchesEnabled() const { return touchListener && touchListener->enabled; }

    vx::Node* gameLayer = nullptr;
    vx::Vec2 touchPoint;
    std::shared_ptr<vx::TouchListener> touchListener;
    std::shared_ptr<vx::KeyListener> backKeyListener;

  protected:
    // The common part of creation, in order: the touch listener with its three handlers, `enableKeypad`
    // one second later, and (unless `withBackKey` is false) the back-key listener.
    void initScreen(bool withBackKey = true);
    // The game layer at the game-layer offset, added to the screen.
    vx::Node* addGameLayer(int zOrder = 0);
    // A full-screen background at the centre of the visible area, on the screen itself.
    vx::Sprite* addBackground(const std::string& image, int zOrder = 0);
    // "Ad_Size.png" with its top edge on the bottom edge of the visible area.
    void addAdPlaceholder();

    // Handlers, called with the first touch converted into the game layer's space (also in touchPoint).
    virtual void onTouchBegan(vx::Vec2 point) { (void)point; }
    virtual void onTouchMoved(vx::Vec2 point) { (void)point; }
    virtual void onTouchEnded(vx::Vec2 point) { (void)point; }
    // The backend or the system took the touch away; screens that keep a touch's state let it go here.
    virtual void onTouchCancelled(vx::Vec2 point) { (void)point; }
    // Key code 6 only; not called while the rate-us popup is up.
    virtual void onBackKey() {}

    // The touch gate has just closed: touches that end meanwhile are dropped, so a screen that holds a
    // touch's state lets it go here.
    virtual void onTouchGateClosed() {}

    // The first touch of an event in the space of `node` (the game layer when null).
    vx::Vec2 convertTouch(const vx::Touch& touch, const vx::Node* node = nullptr) const;

  private:
    void handleTouches(const std::vector<vx::Touch>& touches, int phase);
};

}  // namespace game
