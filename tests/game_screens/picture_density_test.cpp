// The pictures' density follows the display: a window fitted at more than 1.3 pixels per design unit
// draws the pack's pictures at two texels per unit where it has them, the same size on screen, and a
// refit switches the running scene's pictures over.

#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/render/png.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/frame_sheet.h"
#include "engine/resources/texture_cache.h"
#include "engine/start_options.h"
#include "engine/ui/menu.h"
#include "engine/ui/progress_bar.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/screens/RatePopup.h"
#include "game/shell/pictures.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Nearest-neighbour twice as large: the same drawing at two texels per unit.
vx::Image twiceAsLarge(const vx::Image& image) {
    vx::Image out;
    out.width = image.width * 2, out.height = image.height * 2;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[(std::size_t(y) * out.width + x) * 4 + c] =
                    image.rgba[(std::size_t(y / 2) * image.width + x / 2) * 4 + c];
    return out;
}

// A picture of the generated pack, as its file holds it.
vx::Image packPicture(const std::string& name) {
    std::ifstream in(std::filesystem::path(VX_ASSET_PACK_DIR) / name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    vx::PngReadResult read = vx::decodePng(bytes);
    return read ? std::move(*read.image) : vx::Image{};
}

// Lossless, as the pack's pictures at two texels per unit are stored.
void writeWebp(const std::filesystem::path& file, const vx::Image& image) {
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height, image.width * 4, &out);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out), std::streamsize(size));
    WebPFree(out);
}

class PictureDensity : public testing::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        denseSet_ = std::filesystem::temp_directory_path() /
                    ("vexlora-density-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The pack with a dense set of some of the main menu's pictures beside it.
        std::filesystem::create_directories(denseSet_ / vx::AssetSource::kDenseFolder);
        for (const std::string name : kDense) {
            const vx::Image standard = packPicture(name);
            ASSERT_TRUE(standard.valid()) << name;
            writeWebp(denseSet_ / vx::AssetSource::kDenseFolder / (name.substr(0, name.size() - 4) + ".webp"),
                      twiceAsLarge(standard));
        }
        vx::assetSource().setSearchPaths({denseSet_, VX_ASSET_PACK_DIR});
        vx::setLogSink([this](vx::LogLevel level, std::string_view tag, std::string_view message) {
            vx::logToStderr(level, tag, message);
            if (tag == "pictures") lines.emplace_back(message);
            if (tag == "screens" && level == vx::LogLevel::Error) ADD_FAILURE() << message;
        });
    }
    void TearDown() override {
        vx::setLogSink(nullptr);
        GameFixture::TearDown();
        vx::startOptions().pictureDensity = 0;
        vx::assetSource().setDensity(1);
        vx::frames().clear();
        vx::textures().clear();
        std::error_code ec;
        std::filesystem::remove_all(denseSet_, ec);
    }
    Main_Scrren& menu() {
        auto* m = screen<Main_Scrren>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    static constexpr const char* kDense[] = {"MS_Char.png", "mainscreen_Play_1.png",
                                             "SP_Loading_Progress.png", "RP_Star_Off.png"};
    std::vector<std::string> lines;

  private:
    std::filesystem::path denseSet_;
};

TEST(PictureDensityChoice, TwoAboveOnePointThreePixelsPerUnitWhereThePackHasThem) {
    struct Case {
        float pixelsPerUnit;
        bool packHasDenseSet;
        int forced, density;
    } cases[] = {
        {1.0f, true, 0, 1},   {1.3f, true, 0, 1},  {1.31f, true, 0, 2}, {1.83f, true, 0, 2},
        {1.83f, false, 0, 1}, {1.0f, false, 2, 2}, {2.0f, true, 1, 1},  {2.0f, true, 7, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictures::densityFor(c.pixelsPerUnit, c.packHasDenseSet, c.forced), c.density)
            << c.pixelsPerUnit << " " << c.packHasDenseSet << " " << c.forced;
}

// Turned from a small window to one twice as large and back, the menu's pictures switch sets and stay
// where and how large they were; Play still answers a tap.
TEST_F(PictureDensity, ARefitSwitchesTheSceneToTheOtherSetAtTheSameSizes) {
    start("Main_Scrren");
    wait(3);
    EXPECT_EQ(lines, std::vector<std::string>{"pictures at 1 texels per unit"});
    Main_Scrren& m = menu();
    const vx::Size character = m.characterSprite->contentSize(), play = m.playButton->contentSize();
    const vx::Rect characterBox = m.characterSprite->boundingBox();
    EXPECT_EQ(m.characterSprite->spriteFrame().density(), 1);

    resize(2272, 1280);
    EXPECT_EQ(lines.back(), "pictures at 2 texels per unit");
    for (vx::Sprite* sprite : {m.characterSprite, m.playButton})
        EXPECT_EQ(sprite->spriteFrame().density(), 2) << sprite->imageName();
    EXPECT_EQ(m.upperBackgroundSprite->spriteFrame().density(), 1) << "a picture with no sharper twin";
    EXPECT_EQ(m.characterSprite->contentSize(), character);
    EXPECT_EQ(m.playButton->contentSize(), play);
    EXPECT_EQ(m.characterSprite->boundingBox(), characterBox);

    resize(1136, 640);
    EXPECT_EQ(lines.back(), "pictures at 1 texels per unit");
    EXPECT_EQ(m.characterSprite->spriteFrame().density(), 1);
    EXPECT_EQ(m.characterSprite->contentSize(), character);
    resize(2272, 1280);
    tapNode(*m.playButton);
    EXPECT_EQ(screenName(), "Loading_Screen");
}

// The loading bar and the rate-us popup's stars switch sets with the sprites, at their sizes.
TEST_F(PictureDensity, TheLoadingBarAndThePopupsStarsSwitchToo) {
    launchedBefore();
    start("Loading_Screen");
    vx::ProgressBar& bar = *screen<Loading_Screen>()->loadingBar;
    const vx::Size barSize = bar.contentSize();
    resize(2272, 1280);
    EXPECT_EQ(bar.spriteFrame().density(), 2);
    EXPECT_EQ(bar.contentSize(), barSize);
    wait(3.5);
    ASSERT_EQ(screenName(), "Level_Screen");

    resize(1136, 640);
    wait(1.01);
    host->setAnswer("isConnected", true);
    CommanBridge::getInstance()->showReviewPopUp();
    auto* popup = dynamic_cast<RatePopup*>(vx::director().runningScene()->childByName("RatePopup"));
    ASSERT_NE(popup, nullptr);
    vx::MenuItemImage& star = *popup->starButtons[0];
    const vx::Size starSize = star.contentSize();
    EXPECT_EQ(star.currentFrame().density(), 1);
    resize(2272, 1280);
    EXPECT_EQ(star.currentFrame().density(), 2);
    EXPECT_EQ(star.contentSize(), starSize);
}

// A forced density holds whatever the window; a bad setting is one line and the display decides.
TEST_F(PictureDensity, TheSettingForcesADensity) {
    vx::startOptions().pictureDensity = 2;
    start("Main_Scrren");
    EXPECT_EQ(lines, std::vector<std::string>{"pictures at 2 texels per unit"});
    EXPECT_EQ(menu().characterSprite->spriteFrame().density(), 2);
    const vx::Image standard = packPicture("MS_Char.png");
    EXPECT_EQ(menu().characterSprite->contentSize(),
              (vx::Size{float(standard.width), float(standard.height)}));

    vx::startOptions().pictureDensity = 0;
    setenv("VX_PICTURE_DENSITY", "3", 1);
    lines.clear();
    resize(1136, 640);
    unsetenv("VX_PICTURE_DENSITY");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "VX_PICTURE_DENSITY must be 1 or 2, not '3'; the display decides");
    EXPECT_EQ(lines[1], "pictures at 1 texels per unit");
}

}  // namespace
}  // namespace game
