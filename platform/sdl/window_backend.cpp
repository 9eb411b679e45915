#include "platform/sdl/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/app_registry.h"
#include "engine/application.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/render/draw_list.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"

namespace vx {
namespace {

constexpr int kMouseTouch = 0;  // the mouse plays the first touch
// A texture no frame has drawn for this long is released (its engine texture may be gone for good).
constexpr std::uint64_t kTextureIdleFrames = 600;
// On a 60 Hz display that paces presents, frame times this close to one step are taken as exactly one
// step, so vsync jitter never turns into alternating frames of zero and two steps.
constexpr double kSnapSeconds = 0.001;

double secondsBetween(std::uint64_t from, std::uint64_t to) {
    return double(to - from) / double(SDL_GetPerformanceFrequency());
}

// Sleeps until the performance counter reaches `deadline`: coarse sleeps while far, then a short spin.
void sleepUntil(std::uint64_t deadline) {
    const double spinSeconds = 0.001;
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        const double left = secondsBetween(now, deadline);
        if (left > spinSeconds) SDL_Delay(Uint32((left - spinSeconds) * 1000));
    }
}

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
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    if (!window_) {
        error = SDL_GetError();
        close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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
    return true;
}

void WindowBackend::close() {
    for (auto& [id, cached] : textures_) SDL_DestroyTexture(cached.texture);
    textures_.clear();
    if (cpuFrameTexture_) SDL_DestroyTexture(cpuFrameTexture_);
    cpuFrameTexture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowBackend::run(Application& app, StepHook beforeStep) {
    running_ = true;
    while (frame(app, beforeStep)) {
        if (!pacedByDisplay_) sleepUntil(nextFrameAt_);
    }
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

    drawFrame();
    SDL_RenderPresent(renderer_);
    evictUnusedTextures();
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
                        break;
                }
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

void WindowBackend::setBackground(Application& app, bool background) {
    if (background == inBackground_) return;  // once per transition
    inBackground_ = background;
    if (background)
        app.onBackground();
    else
        app.onForeground();
}

void WindowBackend::drawFrame() {
    director().buildDrawList(frameList_);
    drawList(frameList_);
    ++drawnFrames_;
}

void WindowBackend::drawList(const DrawList& list) {
    if (composeOnCpu_) {
        drawListOnCpu(list);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, channel(list.clear.r), channel(list.clear.g), channel(list.clear.b),
                           channel(list.clear.a));
    SDL_RenderClear(renderer_);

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

    for (const DrawQuad& q : list.quads) {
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

void WindowBackend::drawListOnCpu(const DrawList& list) {
    // In bands on up to four threads: without a GPU the frame is all the CPU's work.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static const int threads = 1;  // a browser build without threads
#else
    static const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
#endif
    renderDrawList(list, cpuFrame_, threads);
    int width = 0, height = 0;
    if (cpuFrameTexture_) SDL_QueryTexture(cpuFrameTexture_, nullptr, nullptr, &width, &height);
    if (!cpuFrameTexture_ || width != cpuFrame_.width || height != cpuFrame_.height) {
        if (cpuFrameTexture_) SDL_DestroyTexture(cpuFrameTexture_);
        cpuFrameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             cpuFrame_.width, cpuFrame_.height);
        if (!cpuFrameTexture_) {
            logError("window", std::string("cannot make the frame texture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(cpuFrameTexture_, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(cpuFrameTexture_, nullptr, cpuFrame_.rgba.data(), cpuFrame_.width * 4);
    SDL_RenderCopy(renderer_, cpuFrameTexture_, nullptr, nullptr);
}

SDL_Texture* WindowBackend::textureFor(const Texture& texture) {
    auto it = textures_.find(texture.id());
    if (it == textures_.end()) {
        SDL_Texture* t = nullptr;
        const Image& image = texture.image();
        if (image.valid()) {
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                  image.height);
            if (t) {
                SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            }
        }
        if (!t) logError("window", "cannot upload texture " + texture.name() + ": " + SDL_GetError());
        it = textures_.emplace(texture.id(), CachedTexture{t, 0}).first;  // a failed upload is not retried
    }
    it->second.lastUsedFrame = drawnFrames_;
    return it->second.texture;
}

int WindowBackend::blendModeFor(const BlendFunc& blend) {
    if (blend == BlendFunc::normal()) return SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    const std::uint64_t key = (std::uint64_t(blend.src) << 32) | blend.dst;
    if (auto it = blendModes_.find(key); it != blendModes_.end()) return it->second;

    bool known = true;
    const SDL_BlendFactor src = sdlFactor(blend.src, known), dst = sdlFactor(blend.dst, known);
    int mode = SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
    // Not every renderer takes custom modes (the software one does not): probe once, fall back to normal.
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const bool supported = known && probe && SDL_SetTextureBlendMode(probe, SDL_BlendMode(mode)) == 0;
    if (probe) SDL_DestroyTexture(probe);
    if (!supported) {
        if (!warnedBlend_)
            logWarning("window", "renderer " + rendererName_ + " cannot blend with factors " +
                                     std::to_string(blend.src) + "," + std::to_string(blend.dst) +
                                     "; drawing with normal blending");
        warnedBlend_ = true;
        mode = SDL_BLENDMODE_BLEND;
    }
    blendModes_[key] = mode;
    return mode;
}

void WindowBackend::evictUnusedTextures() {
    if (drawnFrames_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (drawnFrames_ - it->second.lastUsedFrame > kTextureIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool WindowBackend::screenshot(const std::filesystem::path& file) {
    drawFrame();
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
