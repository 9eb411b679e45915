#include "platform/sdl/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/app_registry.h"
#include "engine/application.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/render/draw_list.h"
#include "engine/render/png.h"

namespace vx {
namespace {

constexpr Uint32 kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;

constexpr int kMouseTouch = 0;  // the mouse plays the first touch
// A texture no frame has drawn for this long is released (its engine texture may be gone for good).
constexpr std::uint64_t kTextureIdleFrames = 600;
// On a 60 Hz display that paces presents, frame times this close to one step are taken as exactly one
// step, so vsync jitter never turns into alternating frames of zero and two steps.
constexpr double kSnapSeconds = 0.001;

// The counters are unsigned, so `from` must not be later than `to`.
double secondsBetween(std::uint64_t from, std::uint64_t to) {
    return double(to - from) / double(SDL_GetPerformanceFrequency());
}

// Waits until the performance counter reaches `deadline` or an event arrives, whichever is first; the
// thread sleeps meanwhile (SDL waits on the window system's connection). Rounded up to whole milliseconds,
// so it never wakes before the deadline only to wait again.
void waitUntil(std::uint64_t deadline) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    SDL_WaitEventTimeout(nullptr, int(std::ceil(secondsBetween(now, deadline) * 1000)));
}

// Maps an OpenGL blend factor number to SDL's. `known` is cleared for a number without a
// counterpart and never set, so one flag can cover several calls.
SDL_BlendFactor sdlFactor(std::uint32_t gl, bool& known) {
    switch (gl) {
        case 0:
            return SDL_BLENDFACTOR_ZERO;
        case 1:
            return SDL_BLENDFACTOR_ONE;
        case 768:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case 769:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case 770:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case 771:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case 772:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case 773:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case 774:
            return SDL_BLENDFACTOR_DST_COLOR;
        case 775:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    known = false;
    return SDL_BLENDFACTOR_ONE;
}

// Without a GPU the frame is all the CPU's work: it is composed in bands on up to four threads.
int cpuThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // a browser build without threads
#else
    static const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    return threads;
#endif
}

// The game's code of a released key, 0 for a key the game does not use.
int keyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return kKeyBack;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return kKeyEnter;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_RIGHT:
        case SDLK_TAB:
            return kKeyRight;
        default:
            return 0;
    }
}

#ifndef __EMSCRIPTEN__
bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
#endif

// Turns a 0..1 colour component into a byte, rounding to nearest: 0.5 gives 128. Values outside
// the range are clamped first, as they would wrap in the cast.
Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

WindowBackend::~WindowBackend() {
    close();
    // The window owns the SDL session of the program; quitting also closes SDL's D-Bus connection.
    SDL_Quit();
}

bool WindowBackend::open(int width, int height, const std::string& title, std::string& error) {
    // Without a window system SDL would fall back to an invisible window; a player needs to hear that
    // there is no display instead. Naming a driver in SDL_VIDEODRIVER still picks any driver on purpose.
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosenDriver && *chosenDriver;
#ifndef __EMSCRIPTEN__  // the browser's canvas is always there
    if (!driverChosen && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        error = "no window system answered; SDL could only offer its '" + driver + "' driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // A frame composed on the CPU goes to the window system as it is; SDL would otherwise put the window's
    // pixels through a GL texture of its own (llvmpipe without a GPU), a second full-frame pass per frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    if (!window_) {
        error = SDL_GetError();
        close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, kAccelerated);
    if (!renderer_) {
        logInfo("window",
                std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "?";
    SDL_DisplayMode mode{};
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const bool sixtyHertz =
        SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    pacedByDisplay_ = vsync && sixtyHertz;
    composeOnCpu_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // VX_NO_STATIC_LAYERS=1 draws every quad of every frame (for comparing); unset, empty or 0 keeps them.
    const char* noStaticLayers = std::getenv("VX_NO_STATIC_LAYERS");
    const bool staticLayers = !noStaticLayers || std::string_view(noStaticLayers).empty() ||
                              std::string_view(noStaticLayers) == "0";
    compositor_.setStaticLayers(staticLayers);
    if (staticLayers && !composeOnCpu_ && SDL_RenderTargetSupported(renderer_))
        staticLayers_ = std::make_unique<StaticLayers>();
    return true;
}

void WindowBackend::destroyTextures() {
    for (auto& [id, cached] : textures_) SDL_DestroyTexture(cached.texture);
    textures_.clear();
    if (cpuFrameTexture_) SDL_DestroyTexture(cpuFrameTexture_);
    cpuFrameTexture_ = nullptr;
    if (baseTexture_) SDL_DestroyTexture(baseTexture_);
    baseTexture_ = nullptr;
    if (unseenTarget_) SDL_DestroyTexture(unseenTarget_);
    unseenTarget_ = nullptr;
}

bool WindowBackend::renewRenderer() {
    if (!window_) return false;
    destroyTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window_, -1, composeOnCpu_ ? Uint32(SDL_RENDERER_SOFTWARE) : kAccelerated);
    if (!renderer_) {
        logError("window", std::string("the renderer cannot be made again: ") + SDL_GetError());
        return false;
    }
    if (staticLayers_) staticLayers_->forget();
    compositor_.forget();
    damage_.forget();
    redrawNeeded_ = true;
    logInfo("window", "the renderer was made again; the pictures are uploaded as they are drawn");
    return true;
}

void WindowBackend::close() {
    destroyTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowBackend::run(Application& app, StepHook beforeStep) {
    running_ = true;
    // Between frames the thread sleeps until the next step is due, or less for an event (a touch is
    // handled at once).
    while (frame(app, beforeStep)) waitUntil(nextFrameAt_);
}

bool WindowBackend::frame(Application& app, const StepHook& beforeStep) {
    const double step = Director::kFrameSeconds;
    const auto ticksPerSecond = double(SDL_GetPerformanceFrequency());
    if (!clockStarted_) {
        lastFrameAt_ = SDL_GetPerformanceCounter();
        clockStarted_ = true;
    }
    handleEvents(app);
    if (!running_ || quitRequested()) return running_ = false;

    const std::uint64_t now = SDL_GetPerformanceCounter();
    double elapsed = secondsBetween(lastFrameAt_, now);
    lastFrameAt_ = now;
    if (pacedByDisplay_ && std::abs(elapsed - step) < kSnapSeconds) elapsed = step;
    behind_ += elapsed;

    int steps = 0;
    while (behind_ >= step && steps < kMaxCatchUpSteps) {
        if (beforeStep && !beforeStep()) return running_ = false;
        director().step();
        ++steppedFrames_;
        behind_ -= step;
        ++steps;
        if (quitRequested()) return running_ = false;
    }
    if (behind_ >= step) behind_ = 0;  // a stall: drop the backlog instead of racing through it

    if (aheadBytesPerFrame_ > 0) sendWaitingPictures(aheadBytesPerFrame_);
    if (steps > 0 || redrawNeeded_) showFrame();
    nextFrameAt_ = lastFrameAt_ + std::uint64_t((step - behind_) * ticksPerSecond);
    return true;
}

void WindowBackend::handleEvents(Application& app) {
    SDL_Event e;
    InputSink& input = director();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        running_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        setBackground(app, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        setBackground(app, false);
                        redrawNeeded_ = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        redrawNeeded_ = true;
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // Textures drawn into are lost (the uploaded pictures too, on a device reset).
                if (staticLayers_) staticLayers_->forget();
                compositor_.forget();
                redrawNeeded_ = true;
                break;
            // A touch screen's fingers are touches of their own; SDL also reports each finger as the mouse
            // (which == SDL_TOUCH_MOUSEID), and those copies are dropped so a touch counts once.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                handleFinger(e.tfinger);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    input.touchBegan(kMouseTouch, {float(e.button.x), float(e.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (mouseDown_) input.touchMoved(kMouseTouch, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    input.touchEnded(kMouseTouch, {float(e.button.x), float(e.button.y)});
                }
                break;
            case SDL_KEYUP: {
                const SDL_Keycode key = e.key.keysym.sym;
                if (const int code = keyCode(key)) input.keyReleased(code);
                break;
            }
        }
    }
}

int WindowBackend::touchIdFor(std::int64_t finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // The lowest id neither the mouse nor another finger holds, so a lone finger is touch 0 like the mouse.
    for (int id = 0;; ++id) {
        const bool taken =
            (mouseDown_ && id == kMouseTouch) ||
            std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; });
        if (!taken) return fingers_[finger] = id;
    }
}

void WindowBackend::handleFinger(const SDL_TouchFingerEvent& finger) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Vec2 point{finger.x * float(width), finger.y * float(height)};

    InputSink& input = director();
    const bool known = fingers_.count(finger.fingerId) != 0;
    switch (finger.type) {
        case SDL_FINGERDOWN:
            if (!known) input.touchBegan(touchIdFor(finger.fingerId), point);
            break;
        case SDL_FINGERMOTION:
            if (known) input.touchMoved(fingers_[finger.fingerId], point);
            break;
        case SDL_FINGERUP:
            if (!known) break;
            if (cancelledFingers_.erase(finger.fingerId))
                input.touchCancelled(fingers_[finger.fingerId], point);
            else
                input.touchEnded(fingers_[finger.fingerId], point);
            fingers_.erase(finger.fingerId);
            break;
    }
}

// Tells the application and nothing more: run() does not look at inBackground_ and goes on
// stepping.
void WindowBackend::setBackground(Application& app, bool background) {
    if (background == inBackground_) return;  // once per transition
    inBackground_ = background;
    if (background)
        app.onBackground();
    else
        app.onForeground();
}

bool WindowBackend::showFrame() {
    if (holdForPictures()) {
        sendWaitingPictures(aheadBytesPerFrame_ * (kHeldFrameShare - 1));  // nothing else to do this frame
        return false;
    }
    // The check for a new scene's pictures may have built this frame's list already.
    if (!std::exchange(frameListBuilt_, false)) director().buildDrawList(frameList_);
    if (redrawNeeded_) damage_.forget(), compositor_.forget();  // the window lost what it showed
    redrawNeeded_ = false;
    // A frame that draws what the window shows already is neither drawn nor presented.
    if (composeOnCpu_) {
        // Only what changed is drawn, and only that is sent to the window system.
        const std::vector<PixelRect>& changed = compositor_.compose(frameList_, cpuThreads());
        if (changed.empty()) return false;
        showComposed(changed);
    } else {
        if (damage_.update(frameList_).empty()) return false;
        drawList(frameList_);
        SDL_RenderPresent(renderer_);
    }
    ++drawnFrames_;
    evictUnusedTextures();
    return true;
}

void WindowBackend::drawList(const DrawList& list) {
    if (composeOnCpu_) {
        drawListOnCpu(list);
        return;
    }
    // The quads at the bottom that stay the same (backgrounds) are drawn once into a texture, and each
    // frame starts from a copy of it.
    StaticLayers::Use base = staticLayers_ ? staticLayers_->update(list) : StaticLayers::Use{};
    if (base.compose && !composeBase(list, base.quads)) base = {};
    if (base.quads > 0) {
        SDL_RenderCopy(renderer_, baseTexture_, nullptr, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, channel(list.clear.r), channel(list.clear.g), channel(list.clear.b),
                               channel(list.clear.a));
        SDL_RenderClear(renderer_);
    }
    drawQuads(list, base.quads, list.quads.size());
}

bool WindowBackend::composeBase(const DrawList& list, std::size_t quads) {
    int width = 0, height = 0;
    if (baseTexture_) SDL_QueryTexture(baseTexture_, nullptr, nullptr, &width, &height);
    if (!baseTexture_ || width != list.width || height != list.height) {
        if (baseTexture_) SDL_DestroyTexture(baseTexture_);
        baseTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         list.width, list.height);
        if (!baseTexture_) {
            logWarning("window", std::string("drawing every layer each frame: no texture to draw into (") +
                                     SDL_GetError() + ")");
            staticLayers_.reset();
            return false;
        }
        SDL_SetTextureBlendMode(baseTexture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(baseTexture_, SDL_ScaleModeNearest);
    }
    SDL_SetRenderTarget(renderer_, baseTexture_);
    SDL_SetRenderDrawColor(renderer_, channel(list.clear.r), channel(list.clear.g), channel(list.clear.b),
                           255);
    SDL_RenderClear(renderer_);
    drawQuads(list, 0, quads);
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
}

void WindowBackend::drawQuads(const DrawList& list, std::size_t begin, std::size_t end) {
    // Consecutive quads with the same texture and blend mode go to the renderer as one batch.
    // Main thread only, like the renderer.
    static std::vector<SDL_Vertex> vertices;
    static std::vector<int> indices;
    vertices.clear();
    indices.clear();
    SDL_Texture* batchTexture = nullptr;
    int batchBlend = -1;
    auto flush = [&] {
        if (vertices.empty()) return;
        if (batchTexture)
            SDL_SetTextureBlendMode(batchTexture, SDL_BlendMode(batchBlend));
        else
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(batchBlend));
        SDL_RenderGeometry(renderer_, batchTexture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        vertices.clear();
        indices.clear();
    };

    for (std::size_t k = begin; k < end; ++k) {
        const DrawQuad& q = list.quads[k];
        SDL_Texture* texture = q.texture ? textureFor(*q.texture) : nullptr;
        if (q.texture && !texture) continue;
        const int blend = blendModeFor(q.blend);
        if (texture != batchTexture || blend != batchBlend) {
            flush();
            batchTexture = texture;
            batchBlend = blend;
        }
        const SDL_Color color{channel(q.color.r), channel(q.color.g), channel(q.color.b), channel(q.color.a)};
        const int base = int(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{q.corners[i].x, q.corners[i].y}, color, {q.uvs[i].x, q.uvs[i].y}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
    flush();
}

void WindowBackend::showComposed(const std::vector<PixelRect>& changed) {
    const Image& frame = compositor_.frame();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        logError("window", std::string("cannot reach the window's pixels: ") + SDL_GetError());
        return;
    }
    const PixelRect whole{0, 0, std::min(surface->w, frame.width), std::min(surface->h, frame.height)};
    static std::vector<SDL_Rect> areas;  // main thread only, kept from frame to frame
    areas.clear();
    for (const PixelRect& r : changed) {
        const PixelRect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, whole.x1),
                          std::min(r.y1, whole.y1)};
        if (!c.empty()) areas.push_back({c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0});
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int pitch = frame.width * 4;
    for (const SDL_Rect& a : areas)
        SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_RGBA32, &frame.rgba[std::size_t(a.y) * pitch + a.x * 4],
                          pitch, surface->format->format,
                          static_cast<std::uint8_t*>(surface->pixels) + std::size_t(a.y) * surface->pitch +
                              a.x * surface->format->BytesPerPixel,
                          surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!areas.empty()) SDL_UpdateWindowSurfaceRects(window_, areas.data(), int(areas.size()));
}

void WindowBackend::drawListOnCpu(const DrawList& list) {
    compositor_.compose(list, cpuThreads());
    redrawNeeded_ = true;  // drawn for the caller: the frame loop sends the next frame whole
    const Image& frame = compositor_.frame();
    int width = 0, height = 0;
    if (cpuFrameTexture_) SDL_QueryTexture(cpuFrameTexture_, nullptr, nullptr, &width, &height);
    if (!cpuFrameTexture_ || width != frame.width || height != frame.height) {
        if (cpuFrameTexture_) SDL_DestroyTexture(cpuFrameTexture_);
        cpuFrameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             frame.width, frame.height);
        if (!cpuFrameTexture_) {
            logError("window", std::string("cannot make the frame texture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(cpuFrameTexture_, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(cpuFrameTexture_, nullptr, frame.rgba.data(), frame.width * 4);
    SDL_RenderCopy(renderer_, cpuFrameTexture_, nullptr, nullptr);
}

WindowBackend::CachedTexture& WindowBackend::cachedFor(const Texture& texture) {
    if (auto it = textures_.find(texture.id()); it != textures_.end()) return it->second;
    SDL_Texture* t = nullptr;
    const Image& image = texture.image();
    if (image.valid()) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                              image.height);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    if (!t) logError("window", "cannot upload texture " + texture.name() + ": " + SDL_GetError());
    // A failed upload is not retried.
    return textures_.emplace(texture.id(), CachedTexture{t, drawnFrames_}).first->second;
}

bool WindowBackend::sendRows(const Texture& texture, CachedTexture& cached, std::size_t& budget) {
    const Image& image = texture.image();
    if (!cached.texture || cached.rowsSent >= image.height) return true;
    // Whole rows lie one after the other in the picture, so a band goes without a copy.
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    const int rows =
        int(std::clamp<std::size_t>(budget / rowBytes, 1, std::size_t(image.height - cached.rowsSent)));
    const SDL_Rect band{0, cached.rowsSent, image.width, rows};
    SDL_UpdateTexture(cached.texture, &band, image.rgba.data() + std::size_t(cached.rowsSent) * rowBytes,
                      int(rowBytes));
    cached.rowsSent += rows;
    budget -= std::min(budget, std::size_t(rows) * rowBytes);
    return cached.rowsSent == image.height;
}

SDL_Texture* WindowBackend::textureFor(const Texture& texture) {
    CachedTexture& cached = cachedFor(texture);
    std::size_t whole = SIZE_MAX;  // a picture drawn now is sent whole
    sendRows(texture, cached, whole);
    cached.lastUsedFrame = drawnFrames_;
    return cached.texture;
}

void WindowBackend::sendAhead(const TexturePtr& texture) {
    if (aheadBytesPerFrame_ == 0 || composeOnCpu_ || !texture) return;
    if (auto it = textures_.find(texture->id());
        it != textures_.end() && (!it->second.texture || it->second.rowsSent >= texture->height()))
        return;  // on the GPU already (a texture there has its pixels, so height() does not wait)
    if (waitingIds_.insert(texture->id()).second) waitingPictures_.push_back({texture->id(), texture});
}

void WindowBackend::sendWaitingPictures(std::size_t budget) {
    std::vector<SDL_Texture*>& sent = sentThisFrame_;
    sent.clear();
    for (auto it = waitingPictures_.begin(); it != waitingPictures_.end() && budget > 0;) {
        const std::shared_ptr<const Texture> texture = it->texture.lock();
        if (texture && !texture->arrived()) {
            ++it;  // still being decoded: the ones behind it go first
            continue;
        }
        bool done = true;
        if (texture) {
            CachedTexture& cached = cachedFor(*texture);
            const int before = cached.rowsSent;
            done = sendRows(*texture, cached, budget);
            if (cached.rowsSent > before) sent.push_back(cached.texture);
        }
        if (!done) break;  // the rest next frame
        waitingIds_.erase(it->id);
        it = waitingPictures_.erase(it);
    }
    drawUnseen(sent);
}

void WindowBackend::drawUnseen(const std::vector<SDL_Texture*>& pictures) {
    if (pictures.empty()) return;
    if (!unseenTarget_) {
        unseenTarget_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
        if (!unseenTarget_) return;  // the rows then reach the picture when it is first drawn
    }
    SDL_SetRenderTarget(renderer_, unseenTarget_);
    for (SDL_Texture* picture : pictures) SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
}

bool WindowBackend::holdForPictures() {
    if (aheadBytesPerFrame_ == 0) return false;
    const Scene* scene = director().drawnScene();
    if (scene == shownScene_) return false;
    if (heldFrames_ < kMaxHeldFrames && !firstFramesPicturesSent()) {
        ++heldFrames_;
        return true;
    }
    shownScene_ = scene;
    heldFrames_ = 0;
    return false;
}

bool WindowBackend::firstFramesPicturesSent() {
    if (waitingPictures_.empty()) return true;
    // Until every waiting picture's pixels are there, building the frame could mean decoding some here.
    for (const WaitingPicture& waiting : waitingPictures_)
        if (const auto texture = waiting.texture.lock(); texture && !texture->arrived()) return false;
    // Then only the pictures the frame draws are waited for, and they go first; the others (a popup's,
    // a later step's) follow at the frames' pace.
    director().buildDrawList(frameList_);
    std::deque<WaitingPicture> drawn;
    for (const DrawQuad& quad : frameList_.quads) {
        if (!quad.texture || !waitingIds_.count(quad.texture->id())) continue;
        const auto it = std::find_if(waitingPictures_.begin(), waitingPictures_.end(),
                                     [&](const WaitingPicture& w) { return w.id == quad.texture->id(); });
        if (it == waitingPictures_.end()) continue;  // met already
        drawn.push_back(std::move(*it));
        waitingPictures_.erase(it);
    }
    const bool sent = drawn.empty();
    frameListBuilt_ = sent;  // the frame then goes on with this list
    waitingPictures_.insert(waitingPictures_.begin(), std::make_move_iterator(drawn.begin()),
                            std::make_move_iterator(drawn.end()));
    return sent;
}

int WindowBackend::blendModeFor(const BlendFunc& blend) {
    if (blend == BlendFunc::normal()) return SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    // Source in the high half and destination in the low half, so 770,771 and 771,770 get
    // different keys.
    const std::uint64_t key = (std::uint64_t(blend.src) << 32) | blend.dst;
    if (auto it = blendModes_.find(key); it != blendModes_.end()) return it->second;

    bool known = true;
    // The same pair of factors is used for colour and for alpha.
    const SDL_BlendFactor src = sdlFactor(blend.src, known), dst = sdlFactor(blend.dst, known);
    int mode = SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
    // Not every renderer takes custom modes (the software one does not): probe once, fall back to normal.
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    // SDL refuses a mode here that the renderer cannot draw. Unknown factors count as unsupported,
    // whatever the probe says.
    const bool supported = known && probe && SDL_SetTextureBlendMode(probe, SDL_BlendMode(mode)) == 0;
    if (probe) SDL_DestroyTexture(probe);
    if (!supported) {
        // One warning covers the whole backend, even if other factor pairs fail later.
        if (!warnedBlend_)
            logWarning("window", "renderer " + rendererName_ + " cannot blend with factors " +
                                     std::to_string(blend.src) + "," + std::to_string(blend.dst) +
                                     "; drawing with normal blending");
        warnedBlend_ = true;
        mode = SDL_BLENDMODE_BLEND;
    }
    // The fallback is stored too, so each pair is probed once.
    blendModes_[key] = mode;
    return mode;
}

void WindowBackend::evictUnusedTextures() {
    if (drawnFrames_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last drawn at count 100 survives the check at 660 and is released at 720, the
        // first check more than 600 frames later. If it is drawn again, textureFor uploads it
        // anew.
        if (drawnFrames_ - it->second.lastUsedFrame > kTextureIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool WindowBackend::screenshot(const std::filesystem::path& file) {
    director().buildDrawList(frameList_);
    if (composeOnCpu_) {
        compositor_.compose(frameList_, cpuThreads());
        redrawNeeded_ = true;  // the window has not been sent what changed
        return writePng(file, compositor_.frame());
    }
    drawList(frameList_);
    damage_.forget();  // drawn but not presented: the next frame is presented whole
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) != 0) {
        logError("window", std::string("cannot read the window's pixels: ") + SDL_GetError());
        return false;
    }
    return writePng(file, image);
}

}  // namespace vx
