#include "platform/web/browser_loop.h"

#include <emscripten.h>

#include "engine/application.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/resources/picture_decoder.h"
#include "engine/scene/node.h"
#include "platform/sdl/window_backend.h"

// clang-format off
// Each frame's time since the one before, whether the frame before changed the scene and how long the game
// worked in it (steps, drawing, decoding), for the page's frame figures.
EM_JS(void, vx_page_frame, (double milliseconds, bool sceneChanged, double worked), {
    if (Module.vexloraFrame) Module.vexloraFrame(milliseconds, sceneChanged, worked);
});
// clang-format on

namespace vx {
namespace {
BrowserLoop* running = nullptr;
// A frame decodes waiting pictures until this long after its start.
constexpr double kSpareUntilMilliseconds = 10;
}  // namespace

BrowserLoop::BrowserLoop(WindowBackend& window, Application& app) : window_(window), app_(app) {
    running = this;
}

BrowserLoop::~BrowserLoop() {
    emscripten_cancel_main_loop();
    running = nullptr;
}

void BrowserLoop::start() {
    // Animation frames come at the display's rate: steps are snapped to it like a vsynced window's.
    window_.setPacedByDisplay(true);
    pictureDecoder().queueForSpareTime();
    // 0 frames per second: driven by requestAnimationFrame; false: start() returns.
    emscripten_set_main_loop_arg(&BrowserLoop::frame, this, 0, false);
}

void BrowserLoop::frame(void* loop) {
    auto& self = *static_cast<BrowserLoop*>(loop);
    const double now = emscripten_get_now();
    if (self.lastFrameAt_ > 0) vx_page_frame(now - self.lastFrameAt_, self.sceneChanged_, self.worked_);
    self.lastFrameAt_ = now;
    const Scene* before = director().runningScene();
    const bool going = self.window_.frame(self.app_);
    self.sceneChanged_ = director().runningScene() != before;
    // Without threads the pictures a new scene asked for would all be decoded in the frame that first draws
    // them; the frames before it (a fade's first half) decode them in their spare time instead.
    while (emscripten_get_now() - now < kSpareUntilMilliseconds && pictureDecoder().decodeOldest()) {
    }
    self.worked_ = emscripten_get_now() - now;
    if (!going) {
        // The game asked to quit: a page stays, so the last frame stays on the canvas.
        logInfo("web", "the game ended");
        emscripten_cancel_main_loop();
    }
}

}  // namespace vx

extern "C" {

EMSCRIPTEN_KEEPALIVE void vx_page_back() {
    if (vx::running) vx::director().keyReleased(vx::kKeyBack);
}

EMSCRIPTEN_KEEPALIVE void vx_page_hidden(int hidden) {
    if (vx::running) vx::running->window().setBackground(vx::running->app(), hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void vx_page_touch_cancelled(int identifier) {
    if (vx::running) vx::running->window().markFingerCancelled(identifier);
}

EMSCRIPTEN_KEEPALIVE double vx_page_steps() {
    return vx::running ? double(vx::running->window().steppedFrames()) : 0;
}

EMSCRIPTEN_KEEPALIVE int vx_page_shot(const char* file) {
    return vx::running && vx::running->window().screenshot(file) ? 1 : 0;
}
}
