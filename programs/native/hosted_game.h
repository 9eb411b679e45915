#pragma once
// The game as a host drives it through the native library: created with the screen size, the writable
// folder and the asset folder, stepped one frame at a time on the host's game thread, fed touches and the
// back key, sent to the background and back, and read back as pixels drawn by the software renderer.
// Every method runs on the thread that created the game, which is the engine's main thread from then on.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/host_activity.h"

namespace vx {

struct HostedGameSetup {
    int widthPx = 0, heightPx = 0;  // the screen, in pixels
    std::filesystem::path writableFolder;
    // The asset pack; the settings file "vexlora.ini" is read from it too.
    std::filesystem::path assetFolder;
    std::uint32_t seed = 1;  // of the game's random numbers
};

class HostedGame {
  public:
    enum class TouchPhase { Down, Move, Up, Cancel };

    // Installs the services and `host`, starts the game (its splash screen) and returns it; null after one
    // log line when the setup is unusable or a game is already running.
    static std::unique_ptr<HostedGame> create(const HostedGameSetup& setup,
                                              std::unique_ptr<game::HostActivity> host);
    ~HostedGame();
    HostedGame(const HostedGame&) = delete;
    HostedGame& operator=(const HostedGame&) = delete;

    // One frame of 1/60 s: the callbacks other threads handed over, replies that arrived, the scene.
    void step();
    // Screen pixels, origin top-left.
    void touch(TouchPhase phase, int id, float x, float y);
    void backKey();
    // The application's background and foreground handlers; a repeated call does nothing.
    void pause();
    void resume();

    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the frame as it stands into `rgba` (width * height pixels of 4 bytes: red, green, blue, alpha;
    // rows top to bottom). False, with one log line, when `bytes` is too small.
    bool readPixels(std::uint8_t* rgba, std::size_t bytes);

  private:
    struct Parts;
    explicit HostedGame(std::unique_ptr<Parts> parts, int width, int height);

    std::unique_ptr<Parts> parts_;
    int width_ = 0, height_ = 0;
    bool paused_ = false;
};

}  // namespace vx
