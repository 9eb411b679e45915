// The built program run headless: a script drives the demo scene; its trace, screenshot and node dump
// show what happened, at every window size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "engine/math/geometry.h"
#include "engine/render/png.h"
#include "programs/desktop/demo_app.h"

namespace vx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::readText;
using testing_support::runToEnd;
using testing_support::writeText;

namespace fs = std::filesystem;

// Runs the built program as a child process and judges it by what it leaves behind: exit code,
// console output, trace, PNG and JSON dump. The fixture gives each test a scratch folder, and
// vexlora() starts the program and keeps its output there. A test writes a script into that
// folder, plays it and reads the results back; refused runs are judged by exit code and message.
// expectPixel() and findNamed() serve the one test that looks inside the picture and the node
// tree.
class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("vexlora-headless-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so anything left under the same name is cleared before the
        // test reads files from here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // `args` is a copy, so putting the program's path in front leaves the caller's list alone.
    // Each call names the same output.txt, so runs within one test must not overlap.
    testing_support::RunResult vexlora(std::vector<std::string> args) {
        args.insert(args.begin(), VX_PROGRAM_BINARY);
        return runToEnd(args, dir / "output.txt", {"SDL_AUDIODRIVER=dummy"});
    }

    fs::path dir;
};

struct Rgb {
    int r, g, b;
};
// Shifts bind tighter than &, so each part is moved down and then masked: 0x002850 gives 0, 40,
// 80.
Rgb rgbOf(unsigned hex) { return {int(hex >> 16 & 255), int(hex >> 8 & 255), int(hex & 255)}; }

// A fractional position is cut down to its pixel, so (512, 537.24) reads column 512 of row 537.
// The fatal range check guards the read below but ends only this helper; the calling test goes on.
void expectPixel(const Image& image, Vec2 at, unsigned hex, const char* what) {
    const int x = int(at.x), y = int(at.y);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << what;
    // Rows follow one another at four bytes a pixel. Widening y first makes the whole product a
    // std::size_t. The fourth byte, alpha, is not compared.
    const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
    const Rgb want = rgbOf(hex);
    EXPECT_NEAR(p[0], want.r, 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], want.g, 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], want.b, 2) << what << " at " << x << "," << y;
}

// Searches depth first, a node before its children, and returns the first match or null. The
// pointer leads into `node`, so the tree must outlive it. Each node visited without a match needs
// a "children" key, because the const operator[] cannot add a missing one.
const nlohmann::json* findNamed(const nlohmann::json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    for (const auto& child : node["children"])
        if (auto* found = findNamed(child, name)) return found;
    return nullptr;
}

struct WindowCase {
    int width, height;
    Vec2 redPixel;     // the red square's centre, design (284, 320)
    Vec2 tappedPixel;  // design (568, 150), where the tap puts the yellow square
};

// Pixel rows count down and design units count up, so y is turned over. At 1024 x 768 the scale is
// 1024 / 1136 = 0.9014, and the tap at design y 150 lands on 768 - (150 + 106) * 0.9014 = 537.24.
// At 2160 x 1080 the scale is 1080 / 640 = 1.6875, which puts the red centre at x = (284 + 72) *
// 1.6875 = 600.75.
TEST_F(HeadlessRun, PlaysTheSameScriptAtEveryWindowSize) {
    // 1024 x 768 is fitted by width with the area 106 design units up; 2160 x 1080 by height, 72 across.
    const WindowCase cases[] = {
        {1136, 640, {284, 320}, {568, 490}},
        {1024, 768, {256, 384}, {512, 537.24f}},
        {2160, 1080, {600.75f, 540}, {1080, 826.9f}},
    };
    // The picture and the dump come a quarter of a second after the tap, by when the yellow square
    // must have arrived and have no action running.
    writeText(dir / "play.txt",
              "wait 0.5\n"
              "tap 568 150   # the yellow square jumps here\n"
              "wait 0.25\n"
              "shot " +
                  (dir / "shot.png").string() +
                  "\n"
                  "dump " +
                  (dir / "tree.json").string() + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // All three runs share one data folder, and each must replace the trace, picture and dump
        // of the run before.
        const auto run = vexlora({"--headless", "--script", (dir / "play.txt").string(), "--trace",
                                  (dir / "trace.txt").string(), "--data-dir", (dir / "data").string(),
                                  "--size", std::to_string(c.width) + "x" + std::to_string(c.height)});
        ASSERT_EQ(run.exitCode, 0) << run.output;

        // The trace holds the start-up's own store writes; the store lives in --data-dir across runs.
        const std::string trace = readText(dir / "trace.txt");
        // `c` has to stay a reference: its distance from the start of the array is the case's
        // index, so the windows expect demoStarts 1, 2 and 3.
        EXPECT_THAT(trace, StartsWith("0.000 store demoStarts " + std::to_string(&c - cases + 1) +
                                      "\n0.000 scene DemoScene\n"));
        // Points are logged in design units, so one text fits every window size. The leading
        // newline ties the time to the start of a line.
        EXPECT_THAT(trace, HasSubstr("\n0.500 log demo touch began 568 150\n"));
        // A tap takes no frame of its own, so its end carries the same time as its beginning.
        EXPECT_THAT(trace, HasSubstr("\n0.500 log demo touch ended 568 150\n"));

        const std::string png = readText(dir / "shot.png");
        auto decoded = decodePng({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        // This check has to be fatal because the image is dereferenced right after it.
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->width, c.width);
        EXPECT_EQ(decoded.image->height, c.height);
        expectPixel(*decoded.image, c.redPixel, DemoLayout::kRed, "red square");
        expectPixel(*decoded.image, c.tappedPixel, DemoLayout::kYellow, "moved yellow square");

        const auto tree = nlohmann::json::parse(readText(dir / "tree.json"));
        EXPECT_EQ(tree["class"], "DemoScene");
        const auto* yellow = findNamed(tree, "yellow.png");
        ASSERT_NE(yellow, nullptr);
        EXPECT_EQ(yellow->at("class"), "Sprite");
        EXPECT_EQ(yellow->at("image"), "yellow.png");
        EXPECT_EQ(yellow->at("position"), nlohmann::json({568.0, 150.0}));
        EXPECT_EQ(yellow->at("zOrder"), 1);
        EXPECT_EQ(yellow->at("runningActions"), 0);
    }
}

TEST_F(HeadlessRun, AMalformedLineStopsTheRunWithItsNumber) {
    writeText(dir / "bad.txt", "wait 0.1\n# a comment\ntapp 10 10\n");
    const auto run = vexlora({"--headless", "--script", (dir / "bad.txt").string(), "--trace",
                              (dir / "trace.txt").string(), "--data-dir", (dir / "data").string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr((dir / "bad.txt").string() + ":3: unknown command 'tapp'"));
}

// A script that is a folder or cannot be read stops the run before it starts, in one line, exit 1.
TEST_F(HeadlessRun, AScriptThatCannotBeReadIsAnErrorInOneLine) {
    const std::pair<std::string, std::string> cases[] = {
        {dir.string(), " is a folder, not a script"},
        {(dir / "missing.txt").string(), ": cannot read the script"},
        {"/proc/self/mem", ": cannot read the script"},  // opens, but every read fails
    };
    for (const auto& [script, problem] : cases) {
        const auto run = vexlora({"--headless", "--script", script, "--data-dir", (dir / "data").string()});
        EXPECT_EQ(run.exitCode, 1) << script;
        // Comparing the whole output also rules out any second message.
        EXPECT_EQ(run.output, "vexlora: '" + script + "'" + problem + "\n");
    }
}

// A missing or empty asset folder is no pack: one line and exit 1 before anything starts. A folder that
// holds something is a pack, however incomplete, and the run goes on.
TEST_F(HeadlessRun, AnAssetFolderThatIsMissingOrEmptyIsAnErrorInOneLine) {
    // The script is valid, so only the asset folder can stop these runs.
    writeText(dir / "play.txt", "wait 0.1\n");
    fs::create_directories(dir / "empty");
    writeText(dir / "a file", "x");
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "missing", " does not exist"},
        {dir / "empty", " is empty"},
        {dir / "a file", " is not a folder"},
    };
    for (const auto& [assets, problem] : cases) {
        const auto run = vexlora({"--headless", "--script", (dir / "play.txt").string(), "--assets",
                                  assets.string(), "--data-dir", (dir / "data").string()});
        EXPECT_EQ(run.exitCode, 1) << assets;
        EXPECT_EQ(run.output, "vexlora: the asset folder '" + assets.string() + "'" + problem + "\n");
    }
    // The folder refused in the loop is accepted once it holds a file, even one with nothing but a
    // comment.
    writeText(dir / "empty" / "vexlora.ini", "# nothing set\n");
    const auto run = vexlora({"--headless", "--script", (dir / "play.txt").string(), "--assets",
                              (dir / "empty").string(), "--data-dir", (dir / "data").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Bad input is quoted in part, never in full, and bytes that would garble a terminal are escaped.
TEST_F(HeadlessRun, ErrorMessagesQuoteAShortEscapedPrefixOfBadInput) {
    const std::string huge(100000, '7');  // one argument may hold up to 128 KiB
    const auto seed = vexlora({"--seed", huge + "x"});
    // A bad option ends with 2, while a script that fails to parse or play ends with 1.
    EXPECT_EQ(seed.exitCode, 2);
    EXPECT_LT(seed.output.size(), 200u) << seed.output.substr(0, 200);
    // The count is of the whole argument, 100000 sevens and the x, not of the part quoted.
    EXPECT_THAT(seed.output, HasSubstr("'7777777777777777777777777777777777777777...' (100001 bytes)"));

    // Control bytes are not white space, so they stay inside the first number. ESC [2J would clear
    // a terminal if it were printed raw.
    writeText(dir / "binary.txt", std::string("tap 1\x1b[2J\x01 2\n"));
    const auto run = vexlora(
        {"--headless", "--script", (dir / "binary.txt").string(), "--data-dir", (dir / "data").string()});
    EXPECT_EQ(run.exitCode, 1);
    // The doubled backslashes look for the printed characters \x1b, not for the byte.
    EXPECT_THAT(run.output, HasSubstr("malformed number '1\\x1b[2J\\x01'"));
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;

    // A file name that cannot be written is quoted in part wherever it is named.
    writeText(dir / "shot.txt", "wait 0.1\nshot " + std::string(10'000'000, 'n') + "\n");
    // The name is accepted when the script is parsed; the run fails only when the picture is to be
    // written.
    const auto shot = vexlora(
        {"--headless", "--script", (dir / "shot.txt").string(), "--data-dir", (dir / "data").string()});
    EXPECT_EQ(shot.exitCode, 1);
    EXPECT_LT(shot.output.size(), 1000u) << shot.output.substr(0, 1000);
    EXPECT_THAT(shot.output, HasSubstr("cannot write the screenshot 'nnnn"));
    EXPECT_THAT(shot.output, HasSubstr("...' (10000000 bytes)\n"));
}

TEST_F(HeadlessRun, WithoutADisplayTheWindowSaysSoInOneLine) {
    // vexlora() passes a fixed environment list, so this test calls runToEnd() itself to give its
    // own.
    const auto run =
        testing_support::runToEnd({VX_PROGRAM_BINARY, "--data-dir", (dir / "data").string()},
                                  dir / "output.txt", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, StartsWith("vexlora: no display available ("));
    EXPECT_THAT(run.output, HasSubstr("); run with --headless to play a script without a window\n"));
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

TEST_F(HeadlessRun, RefusesBadOptionsInOneLine) {
    // Unknown options, missing or unwanted values and numbers out of range are all refused alike.
    // 4294967296 is 2^32, one more than 32 unsigned bits hold, and --headless is refused when no
    // script comes with it.
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},     {"--size", "800"}, {"--size", "0x600"},
        {"--size", "800x-6"}, {"--seed", "-1"},  {"--seed", "4294967296"},
        {"--script"},         {"--headless"},    {"--headless=yes", "--script", "x"},
        {"--density", "3"},   {"--density=1.5"},
    };
    for (const auto& args : cases) {
        const auto run = vexlora(args);
        // vexlora() added the program's path to its own copy, so args[0] is still the option under
        // test.
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_THAT(run.output, StartsWith("vexlora: ")) << args[0];
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    const auto help = vexlora({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("--headless"));
}

}  // namespace
}  // namespace vx
