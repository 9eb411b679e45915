#include "platform/web/browser_loop.h"

#include <emscripten.h>

#include <span>
#include <utility>

#include "engine/application.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/node.h"
#include "platform/sdl/window_backend.h"

// clang-format off
// Each frame's time since the one before, and whether the frame before changed the scene, for the page's
// frame figures.
EM_JS(void, vx_page_frame, (double milliseconds, bool sceneChanged, double work, double decode), {
    if (Module.vexloraFrame) Module.vexloraFrame(milliseconds, sceneChanged, work, decode);
});
// Whether the page decodes pictures with the browser's own decoding (Module.vexloraDecoder), and hands it
// one: a copy of the file goes to the page's worker, whose pixels come back through vx_page_decoded.
EM_JS(bool, vx_page_decodes, (), { return !!Module.vexloraDecoder; });
EM_JS(void, vx_page_decode, (double ticket, const std::uint8_t* file, int size), {
    Module.vexloraDecoder.decode(ticket, HEAPU8.slice(file, file + size));
});
// clang-format on

namespace vx {
namespace {
BrowserLoop* running = nullptr;
// A frame decodes waiting pictures until this long after its start.
constexpr double kSpareUntilMilliseconds = 10;
// Pictures at the browser's decoder at once: enough to keep its threads busy, few enough that a picture
// a scene needs now is not queued behind many.
constexpr std::size_t kDecodingInBrowser = 4;
// Bytes of pictures sent to the GPU ahead of their first drawing in a frame that draws (software WebGL
// takes a few milliseconds for them beside the frame's own drawing); a frame held back sends more.
constexpr std::size_t kAheadBytesPerFrame = 512 << 10;
}  // namespace

void sendPicturesAhead(WindowBackend& window) {
    // The first scene's pictures too are decoded before they are drawn (in the browser or in spare time).
    pictureDecoder().queueForSpareTime();
    window.setUploadAhead(kAheadBytesPerFrame);
    textures().setOnAsked([&window](const TexturePtr& texture) { window.sendAhead(texture); });
}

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
    browserDecodes_ = vx_page_decodes();
    // 0 frames per second: driven by requestAnimationFrame; false: start() returns.
    emscripten_set_main_loop_arg(&BrowserLoop::frame, this, 0, false);
}

void BrowserLoop::frame(void* loop) {
    auto& self = *static_cast<BrowserLoop*>(loop);
    const double now = emscripten_get_now();
    if (self.lastFrameAt_ > 0)
        vx_page_frame(now - self.lastFrameAt_, self.sceneChanged_, self.lastWork_, self.lastDecode_);
    self.lastFrameAt_ = now;
    const Scene* before = director().runningScene();
    const bool going = self.window_.frame(self.app_);
    self.sceneChanged_ = director().runningScene() != before;
    const double worked = emscripten_get_now();
    // Without threads the pictures a new scene asked for would all be decoded in the frame that first draws
    // them; during the frames before it (a fade's first half) the browser decodes them on a worker, or,
    // where it cannot, the frames decode them in their spare time.
    if (self.browserDecodes_) {
        auto send = [](std::uint64_t ticket, std::span<const std::uint8_t> file) {
            vx_page_decode(double(ticket), file.data(), int(file.size()));
        };
        while (pictureDecoder().elsewhere() < kDecodingInBrowser &&
               pictureDecoder().decodeOldestElsewhere(send)) {
        }
    } else {
        while (emscripten_get_now() - now < kSpareUntilMilliseconds && pictureDecoder().decodeOldest()) {
        }
    }
    self.lastWork_ = worked - now;
    self.lastDecode_ = emscripten_get_now() - worked;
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

EMSCRIPTEN_KEEPALIVE void vx_page_decoded(double ticket, int width, int height, const std::uint8_t* rgba) {
    vx::Image image;
    if (rgba && width > 0 && height > 0) {
        image.width = width;
        image.height = height;
        image.rgba.assign(rgba, rgba + std::size_t(width) * height * 4);
    }
    vx::pictureDecoder().finishElsewhere(std::uint64_t(ticket), std::move(image));
}

EMSCRIPTEN_KEEPALIVE void vx_page_context_restored() {
    if (vx::running) vx::running->window().renewRenderer();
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
