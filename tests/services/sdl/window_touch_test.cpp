// A touch screen's fingers reach the game through the window backend (on SDL's dummy video driver) as
// touches of their own, each once: SDL's mouse copies of them are dropped, a lone finger is touch 0, a
// second finger takes the next free id, and a finger the browser cancelled ends cancelled.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/scene/node.h"
#include "platform/sdl/window_backend.h"

namespace vx {
namespace {

class NoApp final : public Application {
  public:
    bool onStart() override { return true; }
    void onBackground() override {}
    void onForeground() override {}
};

void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushMouseCopy(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

TEST(WindowTouches, EveryFingerIsOneTouchWithItsOwnId) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowBackend window;
    std::string error;
    ASSERT_TRUE(window.open(200, 100, "touches", error)) << error;
    director().reset();
    director().setWindowSize({200, 100});
    auto scene = make<Scene>();
    director().runWithScene(scene);

    std::vector<std::string> heard;
    auto listener = std::make_shared<TouchListener>();
    auto record = [&](const char* phase) {
        return [&heard, phase](const std::vector<Touch>& touches) {
            for (const Touch& t : touches)
                heard.push_back(std::string(phase) + " " + std::to_string(t.id) + " " +
                                std::to_string(int(t.viewLocation.x)) + "," +
                                std::to_string(int(t.viewLocation.y)));
        };
    };
    listener->onBegan = record("began");
    listener->onMoved = record("moved");
    listener->onEnded = record("ended");
    listener->onCancelled = record("cancelled");
    director().events().addTouchListener(listener, scene.get());

    pushFinger(SDL_FINGERDOWN, 41, 0.25f, 0.5f);
    pushMouseCopy(SDL_MOUSEBUTTONDOWN, 50, 50);
    pushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 41, 0.3f, 0.5f);
    pushFinger(SDL_FINGERUP, 41, 0.3f, 0.5f);
    pushMouseCopy(SDL_MOUSEBUTTONUP, 60, 50);
    window.markFingerCancelled(42);
    pushFinger(SDL_FINGERUP, 42, 0.75f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 43, 0.5f, 0.25f);  // 0 is free again
    NoApp app;
    ASSERT_TRUE(window.frame(app));

    EXPECT_EQ(heard, (std::vector<std::string>{"began 0 50,50", "began 1 150,50", "moved 0 60,50",
                                               "ended 0 60,50", "cancelled 1 150,50", "began 0 100,25"}));
    director().reset();
}

}  // namespace
}  // namespace vx
