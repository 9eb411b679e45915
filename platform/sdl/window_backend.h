#pragma once
// The window backend: a real SDL2 window standing in for the device screen. The engine's draw list is
// drawn through SDL's renderer; the game steps at a fixed 1/60 s driven from real time; the mouse is the
// first touch and every finger of a touch screen a touch of its own (the mouse copies SDL makes of
// fingers are dropped); Escape, Backspace and the Android back button are the back key; focus loss or
// minimising sends the application to the background and restoring brings it back. Main thread only.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/cpu_compositor.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_damage.h"
#include "engine/render/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_TouchFingerEvent;

namespace vx {

class Application;
class Scene;
struct BlendFunc;

class WindowBackend {
  public:
    WindowBackend() = default;
    // Ends the SDL session, so it goes after everything else that uses SDL (the mixer audio).
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Opens a window of width x height pixels titled `title`. False with the reason in `error` when
    // there is no display or no renderer.
    bool open(int width, int height, const std::string& title, std::string& error);

    // Called before every game step; returning false ends the frame loop.
    using StepHook = std::function<bool()>;
    // Runs the frame loop until the window is closed, `beforeStep` returns false or a quit is requested
    // (vx::requestQuit). Between steps the thread sleeps until the next one is due or an event arrives.
    // At most kMaxCatchUpSteps game steps run per frame, so a stall never replays a long backlog. A frame
    // that would show what the window shows already is not drawn.
    void run(Application& app, StepHook beforeStep = nullptr);
    // One turn of that loop without waiting, for a loop someone else drives (the browser's animation
    // frames): the events, the game steps real time asks for, the frame drawn if it changed. False once
    // the loop should end. At most kMaxCatchUpSteps steps run per call.
    bool frame(Application& app, const StepHook& beforeStep = nullptr);
    // Game steps run so far by run() or frame().
    std::uint64_t steppedFrames() const { return steppedFrames_; }
    // The next SDL_FINGERUP of `finger` ends its touch as cancelled (SDL reports a cancel as an up).
    void markFingerCancelled(std::int64_t finger) { cancelledFingers_.insert(finger); }

    // Sends the application to the background or brings it back, once per change whether focus events
    // or a script ask for it.
    void setBackground(Application& app, bool background);

    // Makes the renderer anew after the graphics device lost everything (a browser's WebGL context lost
    // and restored); every picture is uploaded again as it is next drawn. False, with a log line, when no
    // renderer can be made.
    bool renewRenderer();

    // Draws the current scene and writes what the renderer shows to a PNG file; false with a log line.
    bool screenshot(const std::filesystem::path& file);

    // True when SDL only has its software renderer: frames are then composed by the engine's own software
    // renderer (several times faster than SDL's triangle rasteriser, with every blend mode) and shown as one
    // texture.
    bool composesOnCpu() const { return composeOnCpu_; }
    // Whether presenting waits for the display (vsync on a 60 Hz display), set for a loop the display
    // drives (the browser's animation frames) where SDL cannot tell.
    void setPacedByDisplay(bool paced) { pacedByDisplay_ = paced; }
    const std::string& rendererName() const { return rendererName_; }
    // The SDL window (for message boxes over it); null before open().
    SDL_Window* sdlWindow() const { return window_; }

    static constexpr int kMaxCatchUpSteps = 5;

    // Pictures sent to the GPU before they are first drawn, for a renderer whose uploads hold up the frames
    // (a browser's WebGL in software): each frame sends up to `bytesPerFrame` of the pictures named by
    // sendAhead() whose pixels are there, oldest first, a large one in bands of rows over several frames;
    // and the first frame of a scene is held back (the window keeps showing the frame before) while the
    // pictures it draws are on their way (they go first), for at most kMaxHeldFrames frames. A frame held
    // back draws nothing and sends kHeldFrameShare times as much. 0 (the default): every picture is sent
    // whole when first drawn.
    void setUploadAhead(std::size_t bytesPerFrame) { aheadBytesPerFrame_ = bytesPerFrame; }
    // A picture a scene being built will draw; ignored without an upload budget.
    void sendAhead(const TexturePtr& texture);
    static constexpr int kMaxHeldFrames = 30;
    static constexpr std::size_t kHeldFrameShare = 4;

    // Draws one list into the window's back buffer without presenting it (the frame loop presents);
    // for benchmarks and tools that drive their own loop. Main thread, after open().
    void drawList(const DrawList& list);

  private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsedFrame = 0;
        int rowsSent = 0;  // rows of the picture on the GPU so far; all of them once it may be drawn
    };

    void handleEvents(Application& app);
    void handleFinger(const SDL_TouchFingerEvent& finger);
    int touchIdFor(std::int64_t finger);
    // Builds the frame's list and draws and presents it unless the window shows that picture already;
    // returns whether it presented.
    bool showFrame();
    // Sends the `changed` parts of the composed frame to the window.
    void showComposed(const std::vector<PixelRect>& changed);
    // Composes the whole list and copies it to the renderer's back buffer (drawList for benchmarks).
    void drawListOnCpu(const DrawList& list);
    // The quads [begin, end) of the list through SDL's renderer.
    void drawQuads(const DrawList& list, std::size_t begin, std::size_t end);
    // Draws the list's first `quads` quads into baseTexture_; false when there is no such texture.
    bool composeBase(const DrawList& list, std::size_t quads);
    SDL_Texture* textureFor(const Texture& texture);
    // The GPU copy of `texture`, made on first asking (null when it cannot be made, logged once).
    CachedTexture& cachedFor(const Texture& texture);
    // Sends up to `budget` bytes of the rows not yet sent (at least one row); true once all are there.
    bool sendRows(const Texture& texture, CachedTexture& cached, std::size_t& budget);
    // Sends the waiting pictures whose pixels are there, up to `budget` bytes.
    void sendWaitingPictures(std::size_t budget);
    // Draws each picture once where nobody sees it (a texture of one pixel): a GPU may keep the rows sent
    // until a picture is drawn (WebGL over another graphics layer), so that the first frame that shows
    // it would take them all at once.
    void drawUnseen(const std::vector<SDL_Texture*>& pictures);
    // Whether this frame is held back: it would show a new scene and some of its pictures are on their way.
    bool holdForPictures();
    // Whether the pictures the next frame draws are all on the GPU; those still waiting go to the front.
    bool firstFramesPicturesSent();
    int blendModeFor(const BlendFunc& blend);
    void evictUnusedTextures();
    void destroyTextures();
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    bool pacedByDisplay_ = false;
    bool composeOnCpu_ = false;
    CpuCompositor compositor_;  // the frame when it is composed on the CPU
    SDL_Texture* cpuFrameTexture_ = nullptr;
    // Kept from frame to frame (as are the vertex lists in drawList), so drawing a frame allocates nothing
    // once the scene has settled.
    DrawList frameList_;
    FrameDamage damage_;         // what changed since the frame the window shows
    bool redrawNeeded_ = false;  // the window was exposed or changed: present the next frame whole
    bool running_ = true;
    bool clockStarted_ = false;
    std::uint64_t lastFrameAt_ = 0, nextFrameAt_ = 0;  // performance counter
    double behind_ = 0;                                // real time not yet turned into game steps
    std::uint64_t steppedFrames_ = 0;
    std::unordered_map<std::int64_t, int> fingers_;  // finger down -> its touch id
    std::unordered_set<std::int64_t> cancelledFingers_;
    bool inBackground_ = false;
    bool mouseDown_ = false;
    std::uint64_t drawnFrames_ = 0;
    // Through SDL's renderer, the steady quads at the bottom of the frames are drawn once into a texture
    // (null: every quad is drawn each frame, VX_NO_STATIC_LAYERS=1 or a renderer that cannot draw into
    // textures).
    std::unique_ptr<StaticLayers> staticLayers_;
    SDL_Texture* baseTexture_ = nullptr;
    SDL_Texture* unseenTarget_ = nullptr;  // where pictures just sent are drawn (drawUnseen)
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::unordered_map<std::uint64_t, int> blendModes_;  // GL factor pair -> SDL blend mode
    std::size_t aheadBytesPerFrame_ = 0;
    struct WaitingPicture {
        std::uint64_t id;
        std::weak_ptr<const Texture> texture;
    };
    std::deque<WaitingPicture> waitingPictures_;  // to be sent ahead, oldest first
    std::unordered_set<std::uint64_t> waitingIds_;
    const Scene* shownScene_ = nullptr;  // the scene of the last frame drawn (compared, never followed)
    int heldFrames_ = 0;
    bool frameListBuilt_ = false;              // frameList_ holds this frame's list (holdForPictures)
    std::vector<SDL_Texture*> sentThisFrame_;  // kept from frame to frame for its room
    bool warnedBlend_ = false;
};

}  // namespace vx
