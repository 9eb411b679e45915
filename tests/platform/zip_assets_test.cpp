// The asset pack read in place from a zip archive, as an app package holds it.
#include "platform/zip/zip_assets.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/services/files.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

// Each test writes its own archive at one path in a temporary folder with writeZip, then opens it
// through open, which fixes the folder to "assets/", so the names passed to read are relative to
// that. package is built from folder, so folder has to stay declared first.
struct ZipAssetsTest : ::testing::Test {
    test::TempFolder folder;
    std::filesystem::path package = folder / "app.apk";

    // An archive of (entry name, content) pairs, stored uncompressed so a test can damage an entry.
    void writeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
        int error = 0;
        // ZIP_TRUNCATE drops what an earlier call left at this path; without it a second writeZip
        // in the same test would add to the first archive's entries.
        zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, content] : entries) {
            // The final 0 leaves the buffer with the caller, and libzip reads it only in
            // zip_close, so entries must stay alive and unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
            ASSERT_GE(index, 0);
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }
    std::unique_ptr<ZipAssets> open() {
        std::string error;
        auto assets = ZipAssets::open(package, "assets/", error);
        EXPECT_TRUE(assets) << error;
        return assets;
    }
    // The marker keeps a failed read apart from an entry that is present but empty.
    static std::string text(const std::optional<AssetBytes>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
};

TEST_F(ZipAssetsTest, ReadsTheEntriesUnderItsFolderAndNothingElse) {
    writeZip({{"assets/a.plist", "first"},
              {"assets/sub/b.png", "second"},
              {"classes.dex", "code"},
              {"assets/../classes.dex", "sneaked"}});
    auto assets = open();
    ASSERT_TRUE(assets);
    EXPECT_EQ(text(assets->read("a.plist", nullptr)), "first");
    EXPECT_EQ(text(assets->read("sub/b.png", nullptr)), "second");
    // Put behind "assets/", the name "../classes.dex" spells an entry the archive really holds, so
    // a plain lookup would find it; the name itself has to be refused. "sub" is only a folder.
    for (const char* outside : {"classes.dex", "../classes.dex", "/assets/a.plist", "sub", "missing.png"}) {
        std::string why;
        EXPECT_FALSE(assets->read(outside, &why)) << outside;
        EXPECT_FALSE(why.empty()) << outside;
        EXPECT_FALSE(assets->contains(outside)) << outside;
    }
    EXPECT_TRUE(assets->holdsFolder("sub/"));
    for (const char* other : {"su/", "hd/", "../"}) EXPECT_FALSE(assets->holdsFolder(other)) << other;

    // The engine's readers and the game's file access read through it the same way.
    FileSystem files;
    // The archive is handed over as a raw pointer; assets is declared before files and so outlives
    // it.
    files.setAssetArchive(assets.get());
    EXPECT_TRUE(files.assetExists("sub/b.png"));
    EXPECT_FALSE(files.assetExists("classes.dex"));
    EXPECT_EQ(files.readAsset("a.plist").value_or("<none>"), "first");
    assetSource().setArchive(assets.get());
    EXPECT_EQ(text(assetSource().read("sub/b.png")), "second");
    assetSource().setSearchPaths({});
}

TEST_F(ZipAssetsTest, ADamagedEntryOrAFileThatIsNoZipIsReportedNotRead) {
    writeZip({{"assets/good.txt", "intact content"}, {"assets/bad.txt", "content to be damaged"}});
    {
        // Flip one byte of the stored content: its checksum no longer matches.
        std::fstream file(package, std::ios::in | std::ios::out | std::ios::binary);
        // The iterator reads the stream's buffer directly and sets no end-of-file state on the
        // stream, so the seekp below still works.
        std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const std::size_t at = bytes.find("content to be damaged");
        ASSERT_NE(at, std::string::npos);
        file.seekp(std::streamoff(at));
        // One byte replaces another, 'c' becoming 'X', so the sizes and offsets in the archive
        // still hold. The block's end closes the file before open reads it.
        file.put('X');
    }
    auto assets = open();
    ASSERT_TRUE(assets);
    // Damage in one entry shows only when that entry is read: the archive opens and its neighbour
    // stays readable.
    EXPECT_EQ(text(assets->read("good.txt", nullptr)), "intact content");
    std::string why;
    EXPECT_FALSE(assets->read("bad.txt", &why));
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;

    std::ofstream(folder / "not.zip") << "PK but not really";
    std::string error;
    EXPECT_FALSE(ZipAssets::open(folder / "not.zip", "assets/", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ZipAssets::open(folder / "absent.zip", "assets/", error));
    EXPECT_TRUE(ZipAssets::looksLikeZip(package));
    EXPECT_FALSE(ZipAssets::looksLikeZip(folder.path()));
}

// A package with nothing under its asset folder (an app package built without assets) is refused whole.
TEST_F(ZipAssetsTest, APackageWithNothingUnderItsFolderIsRefused) {
    // In the second package "assets/" is the bare folder entry and "assetsX/" shares its letters
    // but not the slash, so neither counts as content.
    const std::vector<std::vector<std::pair<std::string, std::string>>> packages = {
        {{"classes.dex", "code"}, {"res/icon.png", "icon"}},
        {{"assets/", ""}, {"assetsX/a.plist", "beside the folder"}},
    };
    for (const auto& entries : packages) {
        writeZip(entries);
        std::string error;
        EXPECT_FALSE(ZipAssets::open(package, "assets/", error)) << entries[0].first;
        // The text tells this refusal from a failure to open the archive at all.
        EXPECT_NE(error.find("nothing under 'assets/'"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vx
