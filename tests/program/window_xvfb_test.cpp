// The window backend in a real X server (Xvfb): the program opens its window, draws, turns a mouse click
// and keys into a touch and the back key, follows the focus into the background and back, and quits
// cleanly on a close request.

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "child_process.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/math/geometry.h"
#include "engine/render/png.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"
#include "platform/sdl/window_backend.h"
#include "programs/desktop/demo_app.h"
#include "tests/support/skip_outside_ci.h"
#include "x_display.h"

namespace vx {
namespace {

using ::testing::HasSubstr;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::readText;
using testing_support::writeText;

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server of its own on the first free display number.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const fs::path& log) {
        for (int n = 70; n < 170 && !server_; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            name_ = ":" + std::to_string(n);
            auto server = std::make_unique<ChildProcess>(
                std::vector<std::string>{"Xvfb", name_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                log);
            // The number may have been taken meanwhile (another test starting its server): then this server
            // ends and the next number is tried. Until it has ended it could connect to the other one, so
            // the display is ours only when its lock names this server.
            const pid_t pid = server->pid();
            if (eventually([&] { return !server->running() || (canConnect() && lockedBy(n, pid)); },
                           std::chrono::seconds(10)) &&
                server->running() && lockedBy(n, pid))
                server_ = std::move(server);
        }
    }
    ~VirtualDisplay() {
        if (server_) server_->stop();
    }
    bool ready() const { return bool(server_); }
    const std::string& name() const { return name_; }

    bool requestClose(unsigned long window) const {
        return testing_support::requestWindowClose(name_, window);
    }

  private:
    bool canConnect() const { return testing_support::canConnectToDisplay(name_); }
    // True when the X server of display `n` that holds its lock file is process `pid`.
    static bool lockedBy(int n, pid_t pid) {
        std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
        long holder = 0;
        return lock >> holder && holder == long(pid);
    }
    std::string name_;
    std::unique_ptr<ChildProcess> server_;
};

// Runs with SDL's own choice of renderer and with its software renderer (the fallback without a GPU).
class WindowUnderXvfb : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) VX_SKIP_OUTSIDE_CI("Xvfb and xdotool are needed");
        dir = fs::temp_directory_path() / ("vexlora-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        display = std::make_unique<VirtualDisplay>(dir / "xvfb.txt");
        ASSERT_TRUE(display->ready()) << readText(dir / "xvfb.txt");
    }
    void TearDown() override {
        display.reset();
        fs::remove_all(dir);
    }

    // Runs xdotool on the test's display; its output.
    std::string xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        testing_support::runToEnd(argv, dir / "xdotool.txt", {"DISPLAY=" + display->name()});
        return readText(dir / "xdotool.txt");
    }

    fs::path dir;
    std::unique_ptr<VirtualDisplay> display;
};

TEST_P(WindowUnderXvfb, DrawsTakesInputFollowsFocusAndClosesCleanly) {
    writeText(dir / "window.txt",
              "wait 0.5\n"
              "shot " +
                  (dir / "first.png").string() +
                  "\n"
                  "dump " +
                  (dir / "shot-taken.json").string() +
                  "\n"
                  "wait 120   # the close request ends the run long before\n");
    std::vector<std::string> env{"DISPLAY=" + display->name(), "SDL_AUDIODRIVER=dummy"};
    if (*GetParam()) env.push_back(std::string("SDL_RENDER_DRIVER=") + GetParam());
    ChildProcess program({VX_PROGRAM_BINARY, "--size", "800x450", "--script", (dir / "window.txt").string(),
                          "--trace", (dir / "trace.txt").string(), "--data-dir", (dir / "data").string()},
                         dir / "output.txt", env);
    ASSERT_TRUE(program.started());

    // Once the first screenshot is taken the window is final (making a renderer may replace the first
    // window SDL made).
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "shot-taken.json"); }))
        << readText(dir / "output.txt");
    // xdotool's messages share its output with the ids, so only lines of digits count.
    auto windowIds = [&] {
        std::vector<std::string> ids;
        std::istringstream lines(xdotool({"search", "--name", "^vexlora$"}));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                ids.push_back(line);
        return ids;
    };
    std::vector<std::string> ids;
    ASSERT_TRUE(eventually([&] {
        ids = windowIds();
        return !ids.empty() || !program.running();
    })) << readText(dir / "output.txt");
    ASSERT_EQ(ids.size(), 1u) << readText(dir / "output.txt");
    const std::string window = ids.front();

    // The frame on screen is the demo scene, not a blank window.
    const std::string png = readText(dir / "first.png");
    auto shot = decodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    ASSERT_TRUE(shot) << shot.error;
    ASSERT_EQ(shot.image->width, 800);
    ASSERT_EQ(shot.image->height, 450);
    auto rgbAt = [&](int x, int y) {
        const std::uint8_t* p = &shot.image->rgba[(std::size_t(y) * 800 + x) * 4];
        return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(rgbAt(200, 225), DemoLayout::kRed);  // design (284, 320)
    EXPECT_EQ(rgbAt(20, 20), DemoLayout::kField);

    EXPECT_TRUE(eventually([&] {
        return testing_support::windowPixel(display->name(), std::stoul(window), 600, 225) ==
               DemoLayout::kYellow;
    })) << "the window does not show the yellow square";

    // A click on the red square is the first touch, at the square's design point.
    xdotool({"mousemove", "--window", window, "200", "225", "click", "1"});
    EXPECT_TRUE(eventually([&] {
        return readText(dir / "trace.txt").find(" log demo touch began 284 320\n") != std::string::npos;
    })) << readText(dir / "trace.txt");
    EXPECT_TRUE(eventually([&] {
        return readText(dir / "trace.txt").find(" log demo touch ended 284 320\n") != std::string::npos;
    }));
    // What the window shows follows: the yellow square is drawn where it went and the field again where it
    // stood (frames are only drawn, and without a GPU only sent, where they changed).
    const unsigned long id = std::stoul(window);
    EXPECT_TRUE(eventually([&] {
        return testing_support::windowPixel(display->name(), id, 200, 225) == DemoLayout::kYellow &&
               testing_support::windowPixel(display->name(), id, 600, 225) == DemoLayout::kField;
    })) << std::hex
        << testing_support::windowPixel(display->name(), id, 200, 225) << " "
        << testing_support::windowPixel(display->name(), id, 600, 225);

    auto count = [&](const std::string& line) {
        const std::string trace = readText(dir / "trace.txt");
        int n = 0;
        for (auto at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1)) ++n;
        return n;
    };

    // Escape, Backspace and the Android back button (XF86Back on X) are the back key; other keys are not.
    xdotool({"key", "Escape", "a", "BackSpace", "XF86Back"});
    EXPECT_TRUE(eventually([&] { return count(" log demo key released 6\n") == 3; }))
        << readText(dir / "trace.txt");

    // Focus leaving the window sends the game to the background and coming back brings it to the
    // foreground, once per change however often the window is focused.
    xdotool({"windowfocus", window});
    xdotool({"windowfocus", std::to_string(testing_support::rootWindow(display->name()))});
    EXPECT_TRUE(eventually([&] { return count(" log demo background\n") == 1; }))
        << readText(dir / "trace.txt");
    xdotool({"windowfocus", window});
    xdotool({"windowfocus", window});
    EXPECT_TRUE(eventually([&] { return count(" log demo foreground\n") == 1; }))
        << readText(dir / "trace.txt");

    ASSERT_TRUE(display->requestClose(std::stoul(window)));
    EXPECT_EQ(program.exitCode(std::chrono::seconds(10)), 0) << readText(dir / "output.txt");
    EXPECT_EQ(count(" log demo key released 6\n"), 3);
    EXPECT_EQ(count(" log demo background\n"), 1);
    EXPECT_EQ(count(" log demo foreground\n"), 1);
}

class NoApp final : public Application {
  public:
    bool onStart() override { return true; }
    void onBackground() override {}
    void onForeground() override {}
};

// Pictures sent ahead go in bands of rows over several frames, a new scene's first frame waiting for
// them (the window shows the frame before meanwhile), and what the window draws from a picture sent so is
// the picture, whichever part of it the frame that first draws it still had to send.
TEST_F(WindowUnderXvfb, PicturesSentAheadInBandsDrawAsThePicture) {
    struct DisplayForThisTest {  // the process's DISPLAY, as it was before once the test ends
        explicit DisplayForThisTest(const std::string& name) {
            if (const char* before = std::getenv("DISPLAY")) was = before;
            setenv("DISPLAY", name.c_str(), 1);
        }
        ~DisplayForThisTest() {
            if (was)
                setenv("DISPLAY", was->c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
        std::optional<std::string> was;
    } onDisplay(display->name());
    WindowBackend window;
    std::string error;
    ASSERT_TRUE(window.open(64, 48, "bands", error)) << error;
    if (window.composesOnCpu()) VX_SKIP_OUTSIDE_CI("no renderer here draws through the GPU path");
    director().reset();
    director().setWindowSize({64, 48});
    director().setDesignResolution({64, 48}, FitPolicy::FixedHeight);
    // Every row its own colour, so that a band sent to the wrong rows shows.
    Image rows;
    rows.width = 64;
    rows.height = 48;
    for (int y = 0; y < rows.height; ++y)
        for (int x = 0; x < rows.width; ++x)
            for (int c = 0; c < 4; ++c) rows.rgba.push_back(std::uint8_t(c == 3 ? 255 : y * 5 + c * 40));
    textures().add("rows.png", rows);
    constexpr std::size_t kBand = 64 * 4 * 5;  // five rows a frame that draws
    window.setUploadAhead(kBand);
    textures().setOnAsked([&](const TexturePtr& t) { window.sendAhead(t); });

    director().runWithScene(make<Scene>());
    NoApp app;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window.frame(app);
            SDL_Delay(17);
        }
    };
    frames(3);
    auto scene = make<Scene>();
    auto sprite = make<Sprite>(SpriteFrame::wholeTexture(textures().texture("rows.png"), "rows.png"));
    sprite->setPosition({32, 24});
    scene->addChild(sprite);
    director().replaceScene(scene);
    frames(1);  // five rows, then fifteen more in a frame held back: less than half the picture is there
    // The window still shows the scene before (nothing: the clear colour), not a part of the picture.
    std::string id = xdotool({"search", "--name", "^bands$"});
    id = id.substr(0, id.find('\n'));
    ASSERT_FALSE(id.empty());
    const unsigned long shown = std::stoul(id);
    EXPECT_EQ(testing_support::windowPixel(display->name(), shown, 10, 0), 0u);
    EXPECT_EQ(testing_support::windowPixel(display->name(), shown, 10, 47), 0u);
    const fs::path shot = dir / "bands.png";
    ASSERT_TRUE(window.screenshot(shot));
    const std::string png = readText(shot);
    auto drawn = decodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    ASSERT_TRUE(drawn) << drawn.error;
    EXPECT_EQ(drawn.image->rgba, rows.rgba);
    // Once the picture is all there the scene shows.
    frames(2);
    EXPECT_EQ(testing_support::windowPixel(display->name(), shown, 10, 0), 0x002850u);
    EXPECT_EQ(testing_support::windowPixel(display->name(), shown, 10, 47), 0xeb133bu);
    textures().setOnAsked(nullptr);
    textures().clear();
    director().reset();
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowUnderXvfb, ::testing::Values("", "software"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "default"); });

}  // namespace
}  // namespace vx
