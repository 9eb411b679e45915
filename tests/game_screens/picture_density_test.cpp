// The pictures' density follows the display: a window fitted at more than 1.3 pixels per design unit
// draws the pack's pictures at two texels per unit where it has them, the same size on screen, and a
// refit switches the running scene's pictures over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/render/picture_file.h"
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

const std::filesystem::path kPack = VX_ASSET_PACK_DIR;

// The size in texels of the pack's standard picture `name`.
vx::Size standardSize(const std::string& name) {
    std::ifstream in(kPack / name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const vx::PictureSize size = vx::readPictureSize(bytes);
    return {float(size.width), float(size.height)};
}

// Whether the pack has the picture `name` ("X.png") at two texels per unit too.
bool hasSharperTwin(const std::string& name) {
    return std::filesystem::exists(kPack / vx::AssetSource::kDenseFolder /
                                   (name.substr(0, name.size() - 4) + ".webp"));
}

// The sprites of the tree under `node` that show whole pictures (not frames of a sheet).
void picturesUnder(vx::Node& node, std::vector<vx::Sprite*>& out) {
    if (auto* sprite = dynamic_cast<vx::Sprite*>(&node);
        sprite && sprite->spriteFrame().texture &&
        sprite->spriteFrame().texture->name() == sprite->imageName())
        out.push_back(sprite);
    for (const auto& child : node.children()) picturesUnder(*child, out);
}

class PictureDensity : public testing::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(vx::assetSource().hasDenseSet()) << "the pack holds pictures at two texels per unit";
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
    }
    Main_Scrren& menu() {
        auto* m = screen<Main_Scrren>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    std::vector<std::string> lines;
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

// Turned from a small window to one twice as large and back, the menu's pictures switch to the sharper
// set where the pack has their twins and stay where and as large as they were; Play still answers a tap.
TEST_F(PictureDensity, ARefitSwitchesTheSceneToTheOtherSetAtTheSameSizes) {
    start("Main_Scrren");
    wait(3);
    EXPECT_EQ(lines, std::vector<std::string>{"pictures at 1 texel per unit"});
    std::vector<vx::Sprite*> sprites;
    picturesUnder(*vx::director().runningScene(), sprites);
    ASSERT_GE(sprites.size(), 5u);
    std::vector<vx::Rect> boxes;
    for (vx::Sprite* s : sprites) boxes.push_back(s->boundingBox());
    auto expectShown = [&](int sharp) {
        int sharper = 0;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const std::string& name = sprites[i]->imageName();
            const int density = sharp == 2 && hasSharperTwin(name) ? 2 : 1;
            EXPECT_EQ(sprites[i]->spriteFrame().density(), density) << name;
            EXPECT_EQ(sprites[i]->contentSize(), standardSize(name)) << name;
            EXPECT_EQ(sprites[i]->boundingBox(), boxes[i]) << name;
            sharper += density == 2;
        }
        return sharper;
    };
    expectShown(1);

    resize(2272, 1280);
    EXPECT_EQ(lines.back(), "pictures at 2 texels per unit");
    EXPECT_GE(expectShown(2), 3) << "the menu's own pictures have sharper twins";
    resize(1136, 640);
    EXPECT_EQ(lines.back(), "pictures at 1 texel per unit");
    expectShown(1);
    resize(2272, 1280);
    tapNode(*menu().playButton);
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
    EXPECT_EQ(menu().characterSprite->contentSize(), standardSize("MS_Char.png"));

    vx::startOptions().pictureDensity = 0;
    setenv("VX_PICTURE_DENSITY", "3", 1);
    lines.clear();
    resize(1136, 640);
    resize(1137, 640);
    unsetenv("VX_PICTURE_DENSITY");
    ASSERT_EQ(lines.size(), 2u) << "one line for the bad setting, not one a refit";
    EXPECT_EQ(lines[0], "VX_PICTURE_DENSITY must be 1 or 2, not '3'; the display decides");
    EXPECT_EQ(lines[1], "pictures at 1 texel per unit");
}

}  // namespace
}  // namespace game
