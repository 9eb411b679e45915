// The asset generator run on small manifests: a row it cannot draw fails the run with one line, and a
// pack built again after rows went away holds only what the manifest names (files of other makers stay),
// in the high-density set too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the generator as a separate process through the shell and judges it by its exit status,
// its stderr and the files it leaves. Each test passes tab-separated manifest rows to run(), which
// overwrites the manifest in the fixture's scratch folder, and errors() then returns what that
// latest run printed. The folder lives for a whole test, so a second run() works on the pack the
// first one left; the rebuild tests depend on that.
const fs::path kSource = VX_ASSET_SOURCE_DIR;

class AssetgenRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's folder; the wipe
        // below clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("vx_assetgen_run_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the generator on `rows` (manifest lines) into dir_/pack, with `options`; its exit status, stderr
    // kept.
    int run(const std::string& rows, const std::string& options = "") {
        // The unnamed stream is destroyed at the end of this statement, so the rows are written
        // out before the generator opens the file.
        std::ofstream(dir_ / "manifest.tsv") << rows;
        // Paths are quoted against spaces, while `options` stays bare so that the shell splits
        // "--density 2" into two arguments.
        const std::string command =
            std::string("\"") + VX_ASSETGEN + "\" --manifest \"" + (dir_ / "manifest.tsv").string() +
            "\" --texts \"" + (kSource / "texts" / "en.txt").string() + "\" --out \"" +
            (dir_ / "pack").string() + "\" --file-list \"" + (dir_ / "files").string() + "\" " + options +
            " > /dev/null 2> \"" + (dir_ / "stderr").string() + "\"";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, so the exit code has to be unpacked; -1 matches no
        // status the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() const {
        std::ifstream in(dir_ / "stderr");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

TEST_F(AssetgenRun, ACardOfAnUnknownLevelFailsTheRunWithOneLine) {
    EXPECT_EQ(run("Level_99_Ani_1.png\timage\t-\t48\t33\tcard.art\tlevel=99;f=1;n=2\n"), 1);
    EXPECT_EQ(errors(), "manifest line 1: Level_99_Ani_1.png: no card drawing for level 99\n");
    EXPECT_FALSE(fs::exists(dir_ / "pack" / "Level_99_Ani_1.png"));
}

TEST_F(AssetgenRun, ABuildAgainRemovesWhatTheManifestNoLongerNames) {
    const std::string marker = "particle_hint.png\timage\t-\t64\t64\tui.marker\t-\n";
    // No row names Spin.png: the generator makes that page itself for the sheet, so removal has to
    // cover files the manifest only implies.
    const std::string sheet =
        "Spin.plist\tsheet\t-\t-\t-\tsheet.page\t-\n"
        "Spin_1.png\tframe\tSpin.plist\t64\t64\tui.marker\t-\n";
    ASSERT_EQ(run(marker + sheet), 0) << errors();
    for (const char* made : {"particle_hint.png", "Spin.plist", "Spin.png"})
        ASSERT_TRUE(fs::exists(dir_ / "pack" / made)) << made;
    std::ofstream(dir_ / "pack" / "vexlora.ini") << "sounds = 1\n";  // the program's, not the generator's

    ASSERT_EQ(run(marker), 0) << errors();
    EXPECT_TRUE(fs::exists(dir_ / "pack" / "particle_hint.png"));
    EXPECT_TRUE(fs::exists(dir_ / "pack" / "vexlora.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "pack" / "Spin.plist"));
    EXPECT_FALSE(fs::exists(dir_ / "pack" / "Spin.png")) << "the sheet's page stayed";
}

TEST_F(AssetgenRun, TheHighDensitySetIsDrawnWholeOrNotAtAll) {
    const std::string marker = "particle_hint.png\timage\t-\t64\t64\tui.marker\t-\n";
    const std::string background = "RP_BG.png\timage\t-\t1600\t900\tbg.dim\t-\n";
    const std::string sheet =
        "Spin.plist\tsheet\t-\t-\t-\tsheet.page\t-\n"
        "Spin_1.png\tframe\tSpin.plist\t64\t64\tui.marker\t-\n";
    const fs::path hd = dir_ / "pack" / "hd";
    ASSERT_EQ(run(marker + background + sheet, "--density 2"), 0) << errors();
    for (const char* made : {"particle_hint.webp", "Spin.plist", "Spin.webp", "Flag_en.webp"})
        EXPECT_TRUE(fs::exists(hd / made)) << made;
    EXPECT_FALSE(fs::exists(hd / "RP_BG.webp")) << "a full-screen background stays at one texel per unit";

    ASSERT_EQ(run(marker, "--density 2"), 0) << errors();
    EXPECT_TRUE(fs::exists(hd / "particle_hint.webp"));
    EXPECT_FALSE(fs::exists(hd / "Spin.plist"));
    EXPECT_FALSE(fs::exists(hd / "Spin.webp"));

    ASSERT_EQ(run(marker), 0) << errors();
    EXPECT_FALSE(fs::exists(hd)) << "a pack without the set keeps none of an earlier one";
    EXPECT_TRUE(fs::exists(dir_ / "pack" / "particle_hint.png"));

    // A bad option gives 2, a row that cannot be drawn gives 1; the message is searched for, so
    // stderr may hold more around it.
    EXPECT_EQ(run(marker, "--density 3"), 2);
    EXPECT_NE(errors().find("assetgen: --density takes 1 or 2, not 3\n"), std::string::npos) << errors();
}

}  // namespace
