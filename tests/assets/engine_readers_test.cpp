// The built pack read through the engine's own readers, as the game reads it: PNG pictures, frame
// sheets with their pages, particle descriptions and their pictures, the skeleton and its atlas.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/particles/particle_description.h"
#include "engine/render/png.h"
#include "engine/resources/frame_sheet.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"
#include "pack_reading.h"

namespace fs = std::filesystem;

namespace {

using pack::kPack;
using pack::manifestRows;
using pack::readBytes;
using pack::readText;

// Loads the built pack with the engine's parsers and fails where a file does not parse or points
// at something absent. The manifest rows decide what the first two tests open, and names found
// inside the parsed files (a sheet's page, a particle's texture) lead to the next file to check.
// The skeleton test opens two fixed names and checks the skeleton's regions against the atlas.
TEST(AssetPackThroughEngine, PicturesAndSheetsLoad) {
    std::map<std::string, int> framesPerSheet;
    // Counted in a pass of its own, so a frame row may stand before or after its sheet's row.
    for (const auto& r : manifestRows()) {
        if (r.kind == "frame") ++framesPerSheet[r.sheet];
    }
    for (const auto& r : manifestRows()) {
        if (r.kind == "image") {
            EXPECT_TRUE(vx::decodePng(readBytes(kPack / r.name))) << r.name;
        } else if (r.kind == "sheet") {
            auto result = vx::parseFrameSheet(readText(kPack / r.name), r.name);
            // ASSERT rather than EXPECT, since the lines below dereference the sheet; the first
            // bad sheet therefore ends the test, whereas a bad image above lets the loop go on.
            ASSERT_TRUE(result) << r.name << ": " << result.error;
            EXPECT_EQ(int(result.sheet->frames.size()), framesPerSheet[r.name]) << r.name;
            auto page = vx::decodePng(readBytes(kPack / result.sheet->pageName));
            ASSERT_TRUE(page) << result.sheet->pageName << ": " << page.error;
        }
    }
}

TEST(AssetPackThroughEngine, ParticleDescriptionsLoadWithTheirPictures) {
    for (const auto& r : manifestRows()) {
        if (r.kind != "particle") continue;
        auto result = vx::parseParticleDescription(readText(kPack / r.name));
        ASSERT_TRUE(result) << r.name << ": " << result.error;
        EXPECT_GT(result.description->duration, 0) << r.name;
        EXPECT_TRUE(vx::decodePng(readBytes(kPack / result.description->textureFileName))) << r.name;
    }
}

TEST(AssetPackThroughEngine, SkeletonLoadsWithItsAtlasAndIdle) {
    auto atlas = vx::parseAtlas(readText(kPack / "View_8_Spine.atlas"));
    ASSERT_TRUE(atlas) << atlas.error;
    // Only page 0 is decoded below, so a second page would go unchecked without this.
    ASSERT_EQ(atlas.atlas->pages.size(), 1u);
    EXPECT_TRUE(vx::decodePng(readBytes(kPack / atlas.atlas->pages[0].name)));

    auto skeleton = vx::parseSkeletonJson(readText(kPack / "View_8_Spine.json"));
    ASSERT_TRUE(skeleton) << skeleton.error;
    EXPECT_TRUE(skeleton.warnings.empty()) << skeleton.warnings.front();
    const vx::AnimationData* idle = skeleton.data->findAnimation("Idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_GT(idle->duration, 0);
    EXPECT_FALSE(idle->bones.empty());
    const vx::SkinData* skin = skeleton.data->findSkin("default");
    ASSERT_NE(skin, nullptr);
    for (const auto& [slot, attachments] : skin->attachments) {
        for (const auto& [name, region] : attachments) {
            // The atlas is searched by the region's path, not by the attachment name it is filed
            // under.
            EXPECT_NE(atlas.atlas->find(region.path), nullptr) << region.path;
        }
    }
}

}  // namespace
