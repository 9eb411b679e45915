/*
 * Exercises a FileSystem against real files in a temporary folder, where each test gets its own
 * copy of the same small tree. Reads of assets go through an ordered list of folders, while writes
 * and reads of saved data go through one separate writable folder. Failures are checked twice, by
 * the returned value and by the log lines caught in a test::Captured. The last test leaves the
 * tree aside and checks how the default writable folder is derived from the environment.
 */
#include "engine/services/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "tests/services/test_support.h"

namespace vx {
namespace {

// An ofstream does not create folders, so the parents are made first. The stream is a temporary
// that closes at the end of its statement, so the bytes can be read as soon as this returns.
void put(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

struct FilesTest : ::testing::Test {
    test::TempFolder root;
    FileSystem files;
    FilesTest() {
        put(root / "art/override.png", "art");
        put(root / "generated/override.png", "generated");
        put(root / "generated/sub/only.txt", "only");
        // Sits beside art, generated and data, so a single ".." from any of them would reach it.
        put(root / "secret.txt", "outside");
        files.setAssetFolders({root / "art", root / "generated"});
        // The data folder is only named here and does not exist yet; the first write has to create
        // it.
        files.setWritableFolder(root / "data");
    }
};

TEST_F(FilesTest, AssetsAreSearchedInFolderOrder) {
    // Both folders hold this name with different contents, so the text read tells which one won:
    // art, the first in the list.
    EXPECT_EQ(files.readAsset("override.png"), "art");
    EXPECT_EQ(files.readAsset("sub/only.txt"), "only");
    EXPECT_EQ(files.assetPath("sub/only.txt"), root / "generated/sub/only.txt");
    EXPECT_FALSE(files.assetExists("sub"));  // a folder is not an asset
    test::Captured captured;
    EXPECT_FALSE(files.readAsset("absent.png"));
    ASSERT_EQ(captured.logs.size(), 1u);
    EXPECT_NE(captured.logs[0].find("absent.png"), std::string::npos);
}

TEST_F(FilesTest, NamesThatLeaveTheirFolderAreRefusedWithALogLine) {
    const std::string outside = (root / "secret.txt").string();
    // "sub/../../secret.txt" enters a folder before climbing out, and "sub/.." ends at the root
    // folder itself, so looking only at the start of a name would miss both. An absolute path
    // matters because joining it to a folder with std::filesystem replaces that folder.
    for (const std::string& name :
         {outside, std::string("../secret.txt"), std::string("sub/../../secret.txt"), std::string("sub/.."),
          std::string("")}) {
        test::Captured captured;
        EXPECT_FALSE(files.readAsset(name)) << name;
        EXPECT_FALSE(files.writableExists(name)) << name;
        EXPECT_FALSE(files.writeWritable(name, "x")) << name;
        // One line from each of the three calls above.
        EXPECT_EQ(captured.logs.size(), 3u) << name;
        EXPECT_NE(captured.logs[0].find("refused"), std::string::npos) << captured.logs[0];
    }
    // Reading the file again shows that no refused write changed it.
    std::ifstream in(root / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
}

TEST_F(FilesTest, WritesReplaceFilesAtomicallyAndLeaveNoTemporaries) {
    EXPECT_FALSE(files.writableExists("LevelInfo.plist"));
    PlistDict levels;
    levels.set("levels", 10);
    ASSERT_TRUE(files.writeWritablePlist("LevelInfo.plist", levels));  // creates the folder
    EXPECT_TRUE(files.writableExists("LevelInfo.plist"));
    levels.set("levels", 11);
    ASSERT_TRUE(files.writeWritablePlist("LevelInfo.plist", levels));
    auto back = files.readWritablePlist("LevelInfo.plist");
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.value->asDict()->integer("levels"), 11);
    ASSERT_TRUE(files.writeWritable("deep/er/notes.txt", "hello"));
    EXPECT_EQ(files.readWritable("deep/er/notes.txt"), "hello");

    // A write that cannot land (a folder sits under the name) fails, logs and leaves nothing behind.
    std::filesystem::create_directories(root / "data/blocked/inner");
    test::Captured captured;
    EXPECT_FALSE(files.writeWritable("blocked", "x"));
    EXPECT_EQ(captured.logs.size(), 1u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root / "data"))
        names.push_back(e.path().filename());
    // Directory iteration has no set order. Uppercase sorts before lowercase, which puts
    // LevelInfo.plist first, and a leftover temporary file would appear as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LevelInfo.plist", "blocked", "deep"}));
}

TEST_F(FilesTest, ABrokenPropertyListIsAnErrorWithALogLine) {
    // Written directly, not through FileSystem, to get malformed text under a name that
    // readWritablePlist will open.
    put(root / "data/LevelInfo.plist", "<plist><dict><key>cut");
    test::Captured captured;
    auto result = files.readWritablePlist("LevelInfo.plist");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("LevelInfo.plist"), std::string::npos);
    EXPECT_EQ(captured.logs.size(), 1u);
}

TEST(FileSystemDefaults, WritableFolderFollowsXdgDataHome) {
    struct Row {
        const char* xdg;  // null = unset
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so the last three rows all give the path
    // under HOME.
    const Row rows[] = {
        {"/xdg/data", "/home/kid", "/xdg/data/vexlora"},
        {nullptr, "/home/kid", "/home/kid/.local/share/vexlora"},
        {"", "/home/kid", "/home/kid/.local/share/vexlora"},
        {"relative/data", "/home/kid", "/home/kid/.local/share/vexlora"},
    };
    // The environment belongs to the whole process, so it is put back afterwards. The values are
    // copied because setenv can invalidate pointers from getenv, and hadXdg keeps an unset
    // variable apart from an empty one.
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    bool hadXdg = getenv("XDG_DATA_HOME") != nullptr;
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    for (const Row& r : rows) {
        if (r.xdg)
            setenv("XDG_DATA_HOME", r.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", r.home, 1);
        EXPECT_EQ(FileSystem::defaultWritableFolder(), r.expected) << (r.xdg ? r.xdg : "(unset)");
    }
    if (hadXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace vx
