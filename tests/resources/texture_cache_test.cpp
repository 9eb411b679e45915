/*
 * Checks how asset names are vetted, how images are cached and released, how an overlay folder
 * replaces files, and how PNG bytes are decoded. The tests that touch files write small images
 * into a temporary asset folder, then ask a fresh cache for them by name and look at pixels, byte
 * counts and whether a placeholder came back. Failures are observed through captured error lines
 * and traces. The overlay test also changes the asset source that the cache reads through, so
 * there the order of calls decides which file a name yields.
 */
#include "engine/resources/texture_cache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/render/png.h"
#include "engine/resources/asset_source.h"
#include "engine/scene/sprite.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::Capture;
using testing::TempAssets;

// A name is refused for its form alone, with no file needed: "a/.." fails although it climbs no
// higher than its start, and backslashes and drive letters fail as well as a leading slash.
TEST(AssetNames, RefusesNamesThatLeaveTheAssetFolders) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"a.png", true}, {"sheets/a.png", true}, {"./a.png", true},       {"tap button.mp3", true},
        {"", false},     {"/etc/passwd", false}, {"../a.png", false},     {"a/../../b.png", false},
        {"a/..", false}, {"C:/x.png", false},    {"a\\..\\b.png", false}, {"..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSafeAssetName(c.name), c.safe) << c.name;

    // The name is joined to the folder and each ".." removes one level: "sheets/" with
    // "../page.png" leaves "page.png", while a second ".." has nothing left to remove and gives no
    // name.
    EXPECT_EQ(resolveAssetName("sheets/", "page.png"), "sheets/page.png");
    EXPECT_EQ(resolveAssetName("sheets/", "../page.png"), "page.png");
    EXPECT_EQ(resolveAssetName("sheets/", "../../page.png"), std::nullopt);
    EXPECT_EQ(resolveAssetName("", "/abs.png"), std::nullopt);
}

TEST(TextureCache, LoadsOnceAndSharesTheTexture) {
    TempAssets assets;
    assets.writePng("a.png", testing::solidImage(3, 2, 10, 20, 30, 40));
    TextureCache cache;
    TexturePtr first = cache.texture("a.png");
    ASSERT_FALSE(first->placeholder());
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(first->image().rgba[3], 40);  // straight alpha kept
    // Compares pointers, so a second load with equal pixels would fail here.
    EXPECT_EQ(cache.texture("a.png"), first);
    EXPECT_EQ(cache.bytesHeld(), 3u * 2 * 4);
}

TEST(TextureCache, MissingOrBrokenImageGivesPlaceholderOneLogLineAndTrace) {
    TempAssets assets;
    // The eight signature bytes are right, so the failure has to come from what follows them.
    assets.write("broken.png", "\x89PNG\r\n\x1a\n not really");
    for (const std::string name : {"nowhere.png", "broken.png", "../outside.png", "/etc/hosts"}) {
        // A new capture and cache for each name, so the counts of one below belong to that name
        // alone.
        Capture capture;
        TextureCache cache;
        TexturePtr tex = cache.texture(name);
        ASSERT_TRUE(tex);
        EXPECT_TRUE(tex->placeholder()) << name;
        EXPECT_EQ(tex->width(), 64);
        cache.texture(name);  // the cached placeholder does not log again
        ASSERT_EQ(capture.errors.size(), 1u) << name;
        EXPECT_NE(capture.errors[0].find(name), std::string::npos) << capture.errors[0];
        ASSERT_EQ(capture.traces.size(), 1u);
        EXPECT_EQ(capture.traces[0], std::make_pair(std::string("missing"), name));
    }
}

TEST(TextureCache, PreloadOfMissingImageCachesNothing) {
    TempAssets assets;
    assets.writePng("here.png", testing::solidImage(1, 1, 0, 0, 0));
    Capture capture;
    TextureCache cache;
    EXPECT_TRUE(cache.preload("here.png"));
    EXPECT_FALSE(cache.preload("gone.png"));
    EXPECT_TRUE(cache.contains("here.png"));
    EXPECT_FALSE(cache.contains("gone.png"));
    // The single trace is from "gone.png". Unlike texture(), a failed preload leaves no
    // placeholder behind.
    EXPECT_EQ(capture.traces.size(), 1u);
}

TEST(TextureCache, PurgeDropsOnlyTexturesNoNodeUses) {
    TempAssets assets;
    assets.writePng("kept.png", testing::solidImage(4, 4, 1, 2, 3));
    assets.writePng("dropped.png", testing::solidImage(2, 2, 1, 2, 3));
    TextureCache cache;
    // The sprite's frame holds the texture pointer, which is what counts as use when the cache is
    // purged.
    auto sprite = make<Sprite>(SpriteFrame::wholeTexture(cache.texture("kept.png"), "kept.png"));
    ASSERT_FALSE(sprite->spriteFrame().texture->placeholder());  // waits for the decoding, as drawing would
    // The returned pointer dies with this statement, leaving the cache as the only holder.
    ASSERT_FALSE(cache.texture("dropped.png")->placeholder());
    // Four bytes a pixel: 64 for the 4 x 4 image and 16 for the 2 x 2 one.
    EXPECT_EQ(cache.bytesHeld(), 4u * 4 * 4 + 2 * 2 * 4);
    EXPECT_EQ(cache.purgeUnused(), 1u);
    EXPECT_TRUE(cache.contains("kept.png"));
    EXPECT_FALSE(cache.contains("dropped.png"));
    EXPECT_EQ(cache.bytesHeld(), 4u * 4 * 4);
    sprite.reset();
    EXPECT_EQ(cache.purgeUnused(), 1u);
    EXPECT_EQ(cache.bytesHeld(), 0u);
}

// An overlay folder's files stand in for those of the same name, from the folders and from an archive
// alike; the rest still come from the assets themselves. A cached texture read again after the overlay
// changed is the overlay's, and stays preloaded.
TEST(AssetOverlay, ItsFilesStandInForTheirNamesAndReloadReadsThemAnew) {
    TempAssets assets;
    assets.writePng("title.png", testing::solidImage(2, 1, 200, 0, 0));
    assets.writePng("it/title.png", testing::solidImage(2, 1, 0, 200, 0));
    assets.writePng("plain.png", testing::solidImage(1, 1, 0, 0, 200));
    struct OneFileArchive : AssetArchive {
        // Holds only the prefixed name, so a read of "a.txt" can succeed only through the overlay.
        bool contains(const std::string& name) const override { return name == "it/a.txt"; }
        std::optional<AssetBytes> read(const std::string& name, std::string* error) const override {
            if (contains(name)) return AssetBytes{'i', 't'};
            if (error) *error = "not here";
            return std::nullopt;
        }
    } archive;
    AssetSource& source = assetSource();
    auto red = [](const TexturePtr& t) { return t->image().rgba[0]; };

    TextureCache cache;
    ASSERT_TRUE(cache.preload("title.png"));
    EXPECT_EQ(red(cache.texture("title.png")), 200);
    source.setOverlay("it/");
    EXPECT_EQ(red(cache.texture("title.png")), 200) << "the cache keeps what it read until told";
    cache.reload("title.png");
    EXPECT_EQ(red(cache.texture("title.png")), 0);
    EXPECT_TRUE(cache.kept("title.png"));
    EXPECT_EQ(cache.texture("plain.png")->image().rgba[2], 200) << "a name the overlay lacks";
    // Reloading a name that was never cached must not add it.
    cache.reload("never-cached.png");
    EXPECT_FALSE(cache.contains("never-cached.png"));

    source.setArchive(&archive);
    std::string error;
    EXPECT_EQ(source.read("a.txt", &error), (AssetBytes{'i', 't'}));
    // Behind the prefix, "it/../a.txt" would still lie inside the folders, but the name is refused
    // as given.
    EXPECT_EQ(source.read("../a.txt", &error), std::nullopt) << "an unsafe name stays refused";
    source.setOverlay("");
    EXPECT_EQ(source.read("a.txt", &error), std::nullopt);
    source.setSearchPaths({assets.dir()});
}

TEST(Png, RoundTripsAndRefusesHostileHeaders) {
    Image img = testing::solidImage(5, 3, 200, 100, 50, 128);
    // One differing byte keeps the picture from being a single colour, so misplaced pixels would
    // show.
    img.rgba[0] = 7;
    auto decoded = decodePng(encodePng(img));
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.image->rgba, img.rgba);

    // A valid header claiming 100000 x 100000 pixels must be refused before allocating.
    std::vector<std::uint8_t> bytes = encodePng(img);
    // PNG stores its numbers with the high byte first: 100000 becomes 00 01 86 A0.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(v >> (24 - 8 * i));
    };
    // Width and height sit at 16 and 20, after the 8-byte signature and the chunk's length and
    // type. The checksum at 29 covers the 17 bytes of type and data from 12 on.
    put32(16, 100000);
    put32(20, 100000);
    put32(29, std::uint32_t(crc32(0, &bytes[12], 17)));  // keep the header chunk's checksum valid
    EXPECT_FALSE(decodePng(bytes));
    // Thirty bytes end inside the header chunk's checksum, which takes up bytes 29 to 32.
    EXPECT_FALSE(decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30)));
    EXPECT_FALSE(decodePng({}));

    // A text chunk claiming 2 GB in a file of a hundred bytes is refused before anything is allocated
    // for it (libpng would clear that much memory first).
    std::vector<std::uint8_t> claim = encodePng(img);
    // The length 0x74000000 is 1946157056, the number expected in the message below, while only
    // eight bytes of data follow the type.
    const std::uint8_t text[] = {0x74, 0x00, 0x00, 0x00, 't', 'E', 'X', 't',
                                 'C',  'o',  'm',  'm',  'e', 'n', 't', 0};
    // Offset 33 is where the header chunk ends: 8 bytes of signature plus 25 of chunk.
    claim.insert(claim.begin() + 33, std::begin(text), std::end(text));
    const auto refused = decodePng(claim);
    EXPECT_FALSE(refused);
    // Finding the text at position 0 means the message starts with it; the rest of the wording is
    // left open.
    EXPECT_EQ(refused.error.rfind("truncated PNG: chunk 'tEXt' claims 1946157056 bytes, ", 0), 0u)
        << refused.error;
    EXPECT_FALSE(readPngSize(claim)) << "the header is read past the text chunk too";
}

}  // namespace
}  // namespace vx
