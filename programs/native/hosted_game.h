#pragma once
// The game as a host drives it through the native library: created with the screen size, the writable
// folder and the asset pack (a folder, or the app package's zip), stepped one frame at a time on the host's
// game thread, sent to the background and back, and drawn by the software renderer into pixels or through
// OpenGL ES onto a surface the host attached. Touches and the back key reach it through game::HostInput. Its
// sound is mixed here and pulled by the host's audio thread through mixer(). Every method but mixer() runs on
// the thread that created the game, which is the engine's main thread from then on.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/http_service.h"
#include "engine/services/url_opener.h"
#include "platform/gles/egl_surface.h"
#include "platform/host/host_activity.h"
#include "platform/pcm/pcm_mixer.h"

namespace vx {

struct HostedGameSetup {
    int widthPx = 0, heightPx = 0;  // the screen, in pixels
    std::filesystem::path writableFolder;
    // The asset pack: a folder, or a zip file with the assets under "assets/" (an app package), read in
    // place. The settings file "vexlora.ini" is read from it too.
    std::filesystem::path assetPack;
    std::uint32_t seed = 1;  // of the game's random numbers
    // The device's preferred languages, most wanted first ("it-IT", "en-GB"); the game speaks the first the
    // pack has unless a grown-up chose one.
    std::vector<std::string> languages;
};

class HostedGame {
  public:
    // Installs the services, `host`, `links` (how links reach the system) and `http` (how the ad
    // configuration request leaves), starts the game (its splash screen) and returns it; null after one log
    // line when the setup is unusable or a game is already running.
    static std::unique_ptr<HostedGame> create(const HostedGameSetup& setup,
                                              std::unique_ptr<game::HostActivity> host,
                                              std::unique_ptr<UrlOpener> links,
                                              std::unique_ptr<HttpService> http);
    ~HostedGame();
    HostedGame(const HostedGame&) = delete;
    HostedGame& operator=(const HostedGame&) = delete;

    // One frame of 1/60 s: the callbacks other threads handed over, replies that arrived, the scene.
    void step();
    // The application's background and foreground handlers; a repeated call does nothing. Paused, the
    // sound is silent and holds its place.
    void pause();
    void resume();

    // The screen became `width` x `height` pixels: the game is fitted to it anew, as if it had started at
    // that size, and draws its frames at it from now on. False, with one log line, for a size outside
    // 1..16384.
    bool resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the frame as it stands into `rgba` (width * height pixels of 4 bytes: red, green, blue, alpha;
    // rows top to bottom). False, with one log line, when `bytes` is too small.
    bool readPixels(std::uint8_t* rgba, std::size_t bytes);

    // The GPU path: draws on `surface` (its context current on this thread) from now on; false, with one
    // log line, when OpenGL ES cannot draw there. A second surface replaces the first.
    bool attachSurface(std::unique_ptr<EglSurface> surface);
    // Releases the surface and what was drawn with it (the host's surface is going away).
    void detachSurface();
    bool hasSurface() const;
    // Draws the frame through OpenGL ES and shows it on the surface; with `rgba`, reads it back into that
    // buffer (as readPixels lays it out) instead of showing it. False, with one log line, without a surface
    // or for a buffer too small.
    bool drawOnSurface(std::uint8_t* rgba = nullptr, std::size_t bytes = 0);

    // The sound, for the host's audio thread: shared, so it outlives the game while a pull is under way.
    std::shared_ptr<PcmMixer> mixer() const;

  private:
    struct Parts;
    explicit HostedGame(std::unique_ptr<Parts> parts, int width, int height);

    std::unique_ptr<Parts> parts_;
    int width_ = 0, height_ = 0;
    bool paused_ = false;
};

}  // namespace vx
