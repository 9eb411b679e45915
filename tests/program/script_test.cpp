// Script parsing and playing: what each command does to input and to the frame count.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_registry.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script_runner.h"

namespace vx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks scripts in two stages, first the parser alone and then the runner that plays the parsed
// commands. Parse tests compare exact messages and command fields. Play tests hand the commands to
// a recording target, which notes each call with the frame it came in, or to the real headless
// backend. The director is shared by the whole process and converts between design units and
// window pixels, so tests that use points set it up first.
struct BadLine {
    std::string text;
    std::string message;
};

TEST(ScriptParse, NamesTheLineAndTheProblem) {
    // 1e308 is a finite number and parses, but breaks the limit on seconds; nan and inf are
    // refused as numbers. 1e39 is beyond a float's range, whereas -2e6 would fit and is still
    // refused, so the coordinate limit is tighter than the type's. For drag the fifth argument is
    // the optional count, so only the sixth is extra.
    const BadLine cases[] = {
        {"tapp 1 2", "script.txt:3: unknown command 'tapp'"},
        {"tap 1 x", "script.txt:3: malformed number 'x'"},
        {"tap 1 2x", "script.txt:3: malformed number '2x'"},
        {"wait nan", "script.txt:3: malformed number 'nan'"},
        {"wait inf", "script.txt:3: malformed number 'inf'"},
        {"tap 1", "script.txt:3: 'tap' needs X Y"},
        {"move 1 2 3", "script.txt:3: 'move' takes X Y; extra argument '3'"},
        {"wait 0.1 " + std::string(10'000'000, 'w'),
         "script.txt:3: 'wait' takes a duration in seconds; extra argument '" + std::string(40, 'w') +
             "...' (10000000 bytes)"},
        {"drag 0 0 10 10 3 4", "script.txt:3: 'drag' takes X1 Y1 X2 Y2 [N]; extra argument '4'"},
        {"key back now",
         "script.txt:3: 'key' takes a key name (back, enter, left, right); extra argument 'now'"},
        {"wait -1", "script.txt:3: 'wait' needs a duration of 0 or more seconds"},
        {"wait 1e308", "script.txt:3: 'wait' takes at most 10000000 seconds"},
        {"tap 1e39 0", "script.txt:3: coordinate out of range '1e39'"},
        {"drag 0 0 0 -2e6", "script.txt:3: coordinate out of range '-2e6'"},
        {"drag 0 0 10 10 0", "script.txt:3: 'drag' needs a whole number of moves of 1 or more"},
        {"drag 0 0 10 10 2.5", "script.txt:3: 'drag' needs a whole number of moves of 1 or more"},
        {"key home", "script.txt:3: unknown key 'home'"},
        {"shot", "script.txt:3: 'shot' needs a file name"},
        {"background now", "script.txt:3: 'background' takes no arguments; extra argument 'now'"},
    };
    for (const auto& c : cases) {
        const auto result = parseScript(std::string("# first\n\n") + c.text + "\nwait 1\n", "script.txt");
        // Quoting the input keeps the ten-million-byte case from flooding the log when a check
        // fails.
        EXPECT_FALSE(result) << quotedInput(c.text);
        EXPECT_EQ(result.error, c.message) << quotedInput(c.text);
    }
}

TEST(ScriptParse, ReadsCommandsCommentsAndFileNames) {
    const auto result = parseScript(
        "wait 0.5   # half a second\n"
        "\t tap 10 20\r\n"
        "drag 1 2 3 4\n"
        "drag 1 2 3 4 3\n"
        "shot out dir/first shot.png  # spaces kept inside the name\n"
        "key back\n"
        "key enter\nkey left\nkey right\n",
        "s");
    ASSERT_TRUE(result) << result.error;
    const auto& c = result.script->commands;
    // Each source line gives one command, a tap included; comments give none. The fatal check
    // protects the indexing below.
    ASSERT_EQ(c.size(), 9u);
    // Waits become frames at 60 a second: 0.5 * 60 = 30.
    EXPECT_EQ(c[0].frames, 30);
    // Neither the leading blanks nor the \r\n ending disturbs the line count.
    EXPECT_EQ(c[1].line, 2);
    EXPECT_EQ(c[1].from, (Vec2{10, 20}));
    EXPECT_EQ(c[2].frames, 10);  // the default number of moves
    EXPECT_EQ(c[3].frames, 3);
    // Spaces inside the name stay; those before the # are dropped.
    EXPECT_EQ(c[4].file, "out dir/first shot.png");
    const int keys[] = {kKeyBack, kKeyEnter, kKeyLeft, kKeyRight};
    // The four key commands are the last of the nine, at indexes 5 to 8, in the order of `keys`.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c[5 + i].kind, ScriptCommand::Kind::Key);
        EXPECT_EQ(c[5 + i].key, keys[i]);
    }
}

// Records what the script does, stamped with the number of frames stepped so far.
class RecordingTarget final : public ScriptTarget, public InputSink {
  public:
    std::vector<std::string> events;
    // Advanced by the loop in play(), not by this class.
    int frames = 0;
    // Cleared by a test before playing to make each screenshot report failure.
    bool shotWorks = true;

    // Being its own input sink puts touches, keys and lifecycle calls into one list, so their
    // order can be checked as well.
    InputSink& input() override { return *this; }
    void background() override { note("background"); }
    void foreground() override { note("foreground"); }
    bool screenshot(const std::filesystem::path& file) override {
        // Noted before the result is returned, so a failed screenshot is recorded too.
        note("shot " + file.string());
        return shotWorks;
    }
    bool dump(const std::filesystem::path& file) override {
        note("dump " + file.string());
        return true;
    }
    void touchBegan(int id, Vec2 p) override { touch("began", id, p); }
    void touchMoved(int id, Vec2 p) override { touch("moved", id, p); }
    void touchEnded(int id, Vec2 p) override { touch("ended", id, p); }
    void touchCancelled(int id, Vec2 p) override { touch("cancelled", id, p); }
    void keyReleased(int key) override { note("key " + std::to_string(key)); }

  private:
    void note(const std::string& what) { events.push_back(std::to_string(frames) + ": " + what); }
    void touch(const char* phase, int id, Vec2 p) {
        // Back from window pixels to design units (the test window is exactly 1136 x 640).
        const Vec2 d = director().viewToWorld(p);
        // Rounded, not cut off, because the way to pixels and back may turn 10 into 9.9999.
        note(std::string(phase) + " " + std::to_string(id) + " " + std::to_string(int(std::lround(d.x))) +
             "," + std::to_string(int(std::lround(d.y))));
    }
};

class ScriptPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears what an earlier test left in the shared director. With window and design area the
        // same size, one design unit is one pixel.
        director().reset();
        director().setWindowSize({1136, 640});
        director().setDesignResolution({1136, 640}, FitPolicy::FixedHeight);
    }
    // Plays `text` to its end; returns the runner's error.
    std::string play(const std::string& text) {
        auto parsed = parseScript(text, "s");
        // Fatal checks need a function returning void, so this one is not fatal; callers must pass
        // text that parses.
        EXPECT_TRUE(parsed) << parsed.error;
        ScriptRunner runner(std::move(*parsed.script), target);
        while (runner.beforeFrame()) ++target.frames;
        // Expected after an error as well, since the failed screenshot is also played through
        // here.
        EXPECT_TRUE(runner.finished());
        return runner.error();
    }
    RecordingTarget target;
};

// wait 0.05 takes 3 frames, and everything up to the dump then happens in that same frame, because
// these commands and wait 0 take none. The last wait adds 60, which makes 63.
TEST_F(ScriptPlay, TimesEachCommandInFrames) {
    EXPECT_EQ(
        play("wait 0.05\ntap 10 20\ndown 1 1\nmove 2 2\nup 3 3\nkey back\nbackground\nforeground\nwait 0\n"
             "dump d.json\nwait 1\n"),
        "");
    EXPECT_THAT(target.events, ElementsAre("3: began 0 10,20", "3: ended 0 10,20", "3: began 0 1,1",
                                           "3: moved 0 2,2", "3: ended 0 3,3", "3: key 6", "3: background",
                                           "3: foreground", "3: dump d.json"));
    EXPECT_EQ(target.frames, 63);
}

// The touch begins at once, then each of the 3 moves waits a frame and covers a third of the way,
// (30, 10). The touch ends in the frame of the last move, so the drag takes 3 frames and the wait
// 6 more.
TEST_F(ScriptPlay, DragsInEqualStepsOneFrameApart) {
    play("drag 0 0 90 30 3\nwait 0.1\n");
    EXPECT_THAT(target.events, ElementsAre("0: began 0 0,0", "1: moved 0 30,10", "2: moved 0 60,20",
                                           "3: moved 0 90,30", "3: ended 0 90,30"));
    EXPECT_EQ(target.frames, 3 + 6);
}

TEST_F(ScriptPlay, AFailedScreenshotStopsTheScriptWithItsLine) {
    target.shotWorks = false;
    EXPECT_EQ(play("wait 0.1\n\nshot a.png\nwait 5\n"), "s:3: cannot write the screenshot 'a.png'");
    EXPECT_EQ(target.frames, 6);
}

// An application that counts its lifecycle calls.
struct CountingApp : Application {
    int backgrounds = 0, foregrounds = 0;
    bool onStart() override { return true; }
    void onBackground() override { ++backgrounds; }
    void onForeground() override { ++foregrounds; }
};

// The run begins in the foreground, so the first command changes nothing, and each repeat is
// ignored: one call each way remains. Left alone, wait 100 would last 6000 frames.
TEST_F(ScriptPlay, HeadlessLifecycleChangesOncePerChangeAndAQuitEndsTheRun) {
    CountingApp app;
    HeadlessBackend backend(app);
    ScriptRunner runner(
        *parseScript("foreground\nbackground\nbackground\nforeground\nforeground\nwait 100\n", "s").script,
        backend);
    // Asks to quit from inside the frame loop, long before the script is over.
    director().addFrameHook([] {
        if (director().frame() == 30) requestQuit();
    });
    // A quit counts as success even though commands are left unfinished.
    EXPECT_TRUE(backend.run(runner));
    // The request outlives the run, so it is withdrawn here before it can end a later one.
    clearQuitRequest();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    // No further frame is stepped once the quit has been requested.
    EXPECT_EQ(director().frame(), 30u);
}

struct FitCase {
    Size window;
    FitPolicy policy;
    Vec2 designPoint;
    Vec2 pixel;
};

// The centred 1136 x 640 area: its corners land where the start-up fit puts them on each window.
TEST(ScriptPoints, LandOnTheCentredDesignArea) {
    // Pixels count down from the top, so design (0, 0) is at the bottom left. At 2048 x 1536 the
    // scale is 2048 / 1136 = 1.803 and 852 units are visible in height; the spare 212 are split
    // into 106 below and above, which puts the bottom edge at 1536 - 191.1 = 1344.9. At 2160 x
    // 1080 the 72 spare units on the left make 72 * 1.6875 = 121.5 pixels.
    const FitCase cases[] = {
        {{1136, 640}, FitPolicy::FixedHeight, {0, 0}, {0, 640}},
        {{1136, 640}, FitPolicy::FixedHeight, {1136, 640}, {1136, 0}},
        {{2048, 1536}, FitPolicy::FixedWidth, {0, 0}, {0, 1536 - 106 * 2048.0f / 1136}},
        {{2048, 1536}, FitPolicy::FixedWidth, {1136, 640}, {2048, 106 * 2048.0f / 1136}},
        {{2160, 1080}, FitPolicy::FixedHeight, {0, 0}, {72 * 1080.0f / 640, 1080}},
        {{2160, 1080}, FitPolicy::FixedHeight, {568, 320}, {1080, 540}},
    };
    for (const auto& c : cases) {
        director().reset();
        director().setWindowSize(c.window);
        director().setDesignResolution({1136, 640}, c.policy);
        const Vec2 p = designAreaToView(c.designPoint);
        // The tolerance allows for scales such as 2048 / 1136 that a float cannot hold exactly.
        EXPECT_NEAR(p.x, c.pixel.x, 0.01) << c.window.width << "x" << c.window.height;
        EXPECT_NEAR(p.y, c.pixel.y, 0.01) << c.window.width << "x" << c.window.height;
    }
}

}  // namespace
}  // namespace vx
