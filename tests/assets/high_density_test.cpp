// The high-density set in the built pack ("hd/"), read through the engine's readers: every picture the game
// shows has a twin there at two texels per unit, exactly twice its standard twin's size, in both
// languages, but those the set leaves at one texel per unit (the particles' pictures and the full-screen
// backgrounds); every frame sheet holds the same frames as its standard twin, in its own page's texels.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/particles/particle_description.h"
#include "engine/render/picture_file.h"
#include "engine/resources/frame_sheet.h"
#include "pack_reading.h"

namespace fs = std::filesystem;

namespace {

using pack::kPack;
using pack::manifestRows;
using pack::readBytes;
using pack::readText;
const fs::path kHd = kPack / "hd";

// The standard file of an hd/ file: "hd/it/X.webp" is "it/X.png", "hd/S.plist" is "S.plist".
fs::path standardTwin(const fs::path& hdFile) {
    fs::path twin = kPack / fs::relative(hdFile, kHd);
    if (twin.extension() == ".webp") twin.replace_extension(".png");
    return twin;
}

// Of the texels of `standard` that show in either picture, the share whose alpha differs by more than a
// quarter from the mean of the four `denser` texels it became: near 0 for the same drawing (lossy alpha and
// finer edges move little), large for a drawing in texels instead of units or words fitted anew.
double alphaMismatch(const vx::Image& standard, const vx::Image& denser) {
    int shown = 0, differ = 0;
    for (int y = 0; y < standard.height; ++y)
        for (int x = 0; x < standard.width; ++x) {
            auto alpha = [](const vx::Image& img, int ax, int ay) {
                return int(img.rgba[(std::size_t(ay) * img.width + ax) * 4 + 3]);
            };
            const int plain = alpha(standard, x, y);
            const int fine = (alpha(denser, 2 * x, 2 * y) + alpha(denser, 2 * x + 1, 2 * y) +
                              alpha(denser, 2 * x, 2 * y + 1) + alpha(denser, 2 * x + 1, 2 * y + 1) + 2) /
                             4;
            if (plain == 0 && fine == 0) continue;
            ++shown;
            if (std::abs(plain - fine) > 64) ++differ;
        }
    return shown == 0 ? 0 : double(differ) / shown;
}

// Same sizes, and the same drawing.
TEST(HighDensitySet, EveryPictureIsTwiceItsStandardTwinAndDecodes) {
    ASSERT_TRUE(fs::is_directory(kHd));
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kHd)) {
        if (!entry.is_regular_file()) continue;
        const fs::path file = entry.path();
        const fs::path twin = standardTwin(file);
        SCOPED_TRACE(file.lexically_relative(kPack).string());
        ASSERT_TRUE(file.extension() == ".webp" || file.extension() == ".plist");
        ASSERT_TRUE(fs::exists(twin)) << "no standard twin " << twin.lexically_relative(kPack);
        if (file.extension() != ".webp") continue;
        const auto bytes = readBytes(file);
        ASSERT_EQ(vx::pictureFormatOf(bytes), vx::PictureFormat::Webp);
        const vx::PictureReadResult hd = vx::decodePicture(bytes);
        const vx::PictureReadResult standard = vx::decodePicture(readBytes(twin));
        ASSERT_TRUE(hd) << hd.error;
        ASSERT_TRUE(standard) << standard.error;
        if (fs::exists(fs::path(twin).replace_extension(".plist"))) continue;  // a sheet's page: packed anew
        EXPECT_EQ(hd.image->width, 2 * standard.image->width);
        EXPECT_EQ(hd.image->height, 2 * standard.image->height);
        EXPECT_LT(alphaMismatch(*standard.image, *hd.image), 0.02);
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

TEST(HighDensitySet, SheetsHoldTheirTwinsFramesInTheirPagesTexels) {
    int sheets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kHd)) {
        if (entry.path().extension() != ".plist") continue;
        ++sheets;
        const fs::path file = entry.path();
        SCOPED_TRACE(file.lexically_relative(kPack).string());
        const auto hd = vx::parseFrameSheet(readText(file), file.filename().string());
        const auto standard = vx::parseFrameSheet(readText(standardTwin(file)), file.filename().string());
        ASSERT_TRUE(hd) << hd.error;
        ASSERT_TRUE(standard) << standard.error;
        EXPECT_EQ(hd.sheet->pageName, fs::path(standard.sheet->pageName).replace_extension(".webp").string());
        const vx::PictureSize page = vx::readPictureSize(readBytes(file.parent_path() / hd.sheet->pageName));
        ASSERT_TRUE(page) << page.error;
        ASSERT_EQ(hd.sheet->frames.size(), standard.sheet->frames.size());
        for (std::size_t i = 0; i < hd.sheet->frames.size(); ++i) {
            const vx::SheetFrame& d = hd.sheet->frames[i];
            const vx::SheetFrame& s = standard.sheet->frames[i];
            ASSERT_EQ(d.name, s.name);
            EXPECT_EQ(d.originalSize.width, 2 * s.originalSize.width) << d.name;
            EXPECT_EQ(d.originalSize.height, 2 * s.originalSize.height) << d.name;
            // Trimmed on the denser drawing: its visible box is about twice the standard one, each with a
            // transparent rim of one texel.
            EXPECT_LE(std::abs(d.rect.size.width - 2 * s.rect.size.width), 4) << d.name;
            EXPECT_LE(std::abs(d.rect.size.height - 2 * s.rect.size.height), 4) << d.name;
            EXPECT_LE(std::abs(d.offset.x - 2 * s.offset.x), 2) << d.name;
            EXPECT_LE(std::abs(d.offset.y - 2 * s.offset.y), 2) << d.name;
            EXPECT_LE(d.rect.origin.x + d.rect.size.width, page.width) << d.name;
            EXPECT_LE(d.rect.origin.y + d.rect.size.height, page.height) << d.name;
        }
    }
    EXPECT_GT(sheets, 0);
}

// The set covers what the game shows, in every language the pack has.
TEST(HighDensitySet, CoversEveryPictureAndSheetInBothLanguagesButTheStatedOnes) {
    std::set<std::string> particlePictures;
    for (const pack::Row& r : manifestRows())
        if (r.kind == "particle")
            if (auto p = vx::parseParticleDescription(readText(kPack / r.name)))
                particlePictures.insert(p.description->textureFileName);
    ASSERT_FALSE(particlePictures.empty());
    for (const std::string folder : {"", "it/"}) {
        SCOPED_TRACE(folder.empty() ? "en" : folder);
        int twins = 0;
        for (const pack::Row& r : manifestRows()) {
            if (!fs::exists(kPack / folder / r.name))
                continue;  // a translation draws only pictures with words
            fs::path hd = kHd / folder / r.name;
            if (r.kind == "image") {
                const bool standardOnly =
                    particlePictures.count(r.name) || (r.width >= 1600 && r.height >= 900);
                EXPECT_EQ(fs::exists(hd.replace_extension(".webp")), !standardOnly) << r.name;
            } else if (r.kind == "sheet") {
                EXPECT_TRUE(fs::exists(hd)) << r.name;
            } else {
                continue;
            }
            ++twins;
        }
        EXPECT_GT(twins, 0);
    }
    EXPECT_TRUE(fs::exists(kHd / "Flag_en.webp"));
    EXPECT_TRUE(fs::exists(kHd / "Flag_it.webp"));
}

}  // namespace
