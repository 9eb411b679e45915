// The application shell: the display fit, what start-up stores, the switches and their volumes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/director.h"
#include "engine/services/settings_store.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "game/shell/vexlora_app.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// One device and what the fit should give for it. The offset is half of what the visible area has
// beyond the 1136 x 640 design space. At 2048 x 1536 the width fixes the scale, so 1536 * 1136 /
// 2048 = 852 units of height are visible and the offset is (852 - 640) / 2 = 106. At 2160 x 1080
// the height fixes it: 1280 units of width, offset 72.
struct FitCase {
    float width, height;
    vx::FitPolicy policy;
    float visibleWidth, visibleHeight, offsetX, offsetY;
};

TEST(DisplayFit, MapsTheDesignSpaceOntoEachDevice) {
    const FitCase cases[] = {
        {2048, 1536, vx::FitPolicy::FixedWidth, 1136, 852, 0, 106},
        {1136, 640, vx::FitPolicy::FixedHeight, 1136, 640, 0, 0},
        {1920, 1080, vx::FitPolicy::FixedHeight, 1137.78f, 640, 0.89f, 0},
        {2160, 1080, vx::FitPolicy::FixedHeight, 1280, 640, 72, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        VexloraApp::fitDisplay(c.width, c.height);
        EXPECT_NEAR(ViewResolutionSize.width, c.visibleWidth, 0.01);
        EXPECT_NEAR(ViewResolutionSize.height, c.visibleHeight, 0.01);
        EXPECT_NEAR(GameLayerPositionX, c.offsetX, 0.01);
        EXPECT_NEAR(GameLayerPositionY, c.offsetY, 0.01);
        // The engine shows the same visible area.
        EXPECT_NEAR(vx::director().visibleSize().width, c.visibleWidth, 0.01);
        EXPECT_NEAR(vx::director().visibleSize().height, c.visibleHeight, 0.01);
    }
    // The fit lives in globals and the shared director, so the design size is put back for tests
    // that run later in the same process.
    VexloraApp::fitDisplay(1136, 640);
}

using StartUp = testing::GameFixture;

TEST_F(StartUp, FirstLaunchStoresTheDefaults) {
    start("Level_Screen");
    // Read back from the store file itself, as the next launch would.
    vx::SettingsStore reopened(store().file());
    EXPECT_TRUE(reopened.getBool("isGameLaunchFirstTime"));
    EXPECT_TRUE(reopened.getBool("isMusicOn"));
    EXPECT_TRUE(reopened.getBool("isSoundOn"));
    // A false reading alone need not mean the key was written, so its presence is checked as well.
    EXPECT_TRUE(reopened.contains("isTapToPlace"));
    EXPECT_FALSE(reopened.getBool("isTapToPlace"));
    EXPECT_EQ(reopened.getInteger("isReviewCancle"), 0);
    EXPECT_FLOAT_EQ(reopened.getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(reopened.getInteger("Level_1_Open"), 1);
    // Only level 1 starts open. The locked levels must have a stored 0 too, up to the last
    // experiment in the table.
    for (int level = 2; level <= kExperimentCount; ++level) {
        EXPECT_TRUE(reopened.contains(levelKey(level))) << level;
        EXPECT_EQ(reopened.getInteger(levelKey(level)), 0) << level;
    }
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
}

TEST_F(StartUp, LaterLaunchKeepsProgressAndResetsOnlyWhatItMust) {
    launchedBefore();
    // Each seeded value differs from its first-launch default, so a kept value can be told from
    // one written afresh.
    store().setInteger("Level_4_Open", 1);
    store().setInteger("isReviewCancle", 2);
    store().setBool("isMusicOn", false);
    store().setBool("isTapToPlace", true);
    store().setFloat("AdScaleRatio", 0.9f);
    store().flush();
    start("Level_Screen");

    vx::SettingsStore reopened(store().file());
    EXPECT_EQ(reopened.getInteger("Level_4_Open"), 1);
    EXPECT_EQ(reopened.getInteger("isReviewCancle"), 0);
    EXPECT_FALSE(reopened.getBool("isMusicOn"));
    EXPECT_FLOAT_EQ(reopened.getFloat("AdScaleRatio"), 1.0f);
    // The global and the volume must follow the stored switch: with music off the volume is 0, not
    // the usual 0.1.
    EXPECT_FALSE(isMusicOn);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_TRUE(reopened.getBool("isTapToPlace"));
    EXPECT_TRUE(isTapToPlace);
}

// An answer of 1 is kept, whereas the 2 in the test above goes back to 0.
TEST_F(StartUp, ReviewAnswerOneSurvivesAStart) {
    launchedBefore();
    store().setInteger("isReviewCancle", 1);
    store().flush();
    start("Level_Screen");
    EXPECT_EQ(store().getInteger("isReviewCancle"), 1);
}

TEST_F(StartUp, LevelInfoIsCopiedIntoTheWritableFolderOnce) {
    start("Level_Screen");
    // The writable folder is taken to be the one that holds the settings file.
    const auto copy = store().file().parent_path() / "LevelInfo.plist";
    ASSERT_TRUE(std::filesystem::exists(copy));
}

TEST_F(StartUp, ForegroundRaisesEffectsToFullUntilTheSwitchIsTouched) {
    start("Level_Screen");
    VexloraApp app;
    app.onBackground();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    EXPECT_TRUE(vx::director().animationStopped());
    app.onForeground();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    // Effects return at 1.0, not the 0.5 of start-up; setting the switch, even to on again, brings
    // back 0.5.
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    VexloraApp::setSoundStatus(1);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
    EXPECT_TRUE(store().getBool("isSoundOn"));
}

}  // namespace
}  // namespace game
