// The splash and the loading screen: when each moves on, what the splash preloads and starts, and what
// the loading screen leaves behind for level selection.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/asset_source.h"
#include "engine/resources/texture_cache.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/RatePopup.h"
#include "game/screens/SplashScreen.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

// Drives the splash and loading screens by simulated time: start() puts up a screen by name,
// wait() moves the clock on, and the current screen name shows whether it has moved on. What a
// screen did on the way is read from the calls recorded by the ad kit and host, from the shared
// texture and skeleton caches, and from the isReviewRunning flag that the popup and the loading
// screen share. Timed steps come in pairs, one wait ending just before the moment and a short one
// reaching it, so an early action fails as well as a late one.
class SplashLoadingTest : public GameFixture {};

TEST_F(SplashLoadingTest, SplashOpensTheMainMenuAtThreePointOneSecondsAndStartsTheAds) {
    start("SplashScreen");
    adKit().clearCalls();
    wait(3.0);  // the bar is full now, which triggers nothing
    EXPECT_EQ(screenName(), "SplashScreen");
    EXPECT_EQ(adKit().count("admob.initialise"), 0);

    wait(0.1);
    EXPECT_EQ(screenName(), "Main_Scrren");
    EXPECT_FALSE(vx::director().inTransition());
    EXPECT_EQ(adKit().count("admob.initialise"), 1);
    EXPECT_EQ(adKit().count("unity.initialise"), 1);
    EXPECT_TRUE(adKit().audience.childDirected && adKit().audience.nonPersonalised)
        << "the ad networks learn at start that the players are children";
    EXPECT_EQ(host->count("appLovinBannerLoad"), 1) << "the default banner sequence starts with AppLovin";
}

// At 1.5 s both screens are about half way, since one leaves at 3.1 s and the other at 3 s. A
// change of screen here could therefore come only from the key or the taps.
TEST_F(SplashLoadingTest, BackKeyAndTouchesAreIgnoredOnBothScreens) {
    for (const char* name : {"SplashScreen", "Loading_Screen"}) {
        SCOPED_TRACE(name);
        start(name);
        wait(1.5);
        // Sounds the screen played by itself must not count as an answer to the input that
        // follows.
        audio.clearCalls();
        backKey();
        tap(568, 320);
        tap(577, 74);
        EXPECT_EQ(screenName(), name);
        EXPECT_EQ(host->count("showExitPop"), 0);
        EXPECT_TRUE(effects().empty());
    }
}

// Every asset read, by name, in order.
struct ReadLog {
    std::vector<std::string> names;
};

// Frame by frame (e = 1, 2, ...), every group that has an e-th image: groups by their image count, at equal
// counts the lights ahead of the step texts, the step texts by experiment number.
std::vector<std::string> expectedPreload() {
    struct Group {
        std::string prefix;
        int count;
        int order;  // lights 0, then experiment numbers
    };
    std::vector<Group> groups = {
        {"Common_light_Out_Side_", 5, 0}, {"Common_light_Up_", 5, 0}, {"Common_light_Side_", 7, 0}};
    for (const ExperimentRow& row : kExperimentTable)
        groups.push_back({"Common_Step_Text_" + std::to_string(row.number) + "_", row.steps, row.number});
    int longest = 0;
    for (const Group& g : groups) longest = std::max(longest, g.count);
    std::vector<std::string> names;
    for (int e = 1; e <= longest; ++e)
        for (int count = e; count <= longest; ++count)
            for (int order = 0; order <= kExperimentCount; ++order)
                for (const Group& g : groups)
                    if (g.count == count && g.order == order)
                        names.push_back(g.prefix + std::to_string(e) + ".png");
    return names;
}

TEST_F(SplashLoadingTest, PreloadAtHalfASecondLoadsTheGuideAndLightImagesInOrder) {
    vx::textures().clear();
    std::vector<std::string> reads;
    vx::assetSource().setReader([&reads](const std::string& name) -> std::optional<vx::AssetBytes> {
        reads.push_back(name);
        vx::AssetSource folder;
        folder.setSearchPaths({VX_ASSET_PACK_DIR});
        return folder.read(name);
    });
    start("SplashScreen");
    wait(0.48);
    reads.clear();
    wait(0.02);

    const std::vector<std::string> expected = expectedPreload();
    ASSERT_EQ(expected.front(), "Common_Step_Text_5_1.png");  // the fewest steps first
    std::vector<std::string> images;
    for (const auto& name : reads)
        if (name.ends_with(".png") && name.starts_with("Common_")) images.push_back(name);
    EXPECT_EQ(images, expected);
    for (const auto& name : expected) EXPECT_NE(vx::textures().find(name), nullptr) << name;
}

// At two texels per unit the guide pages would hold too much for the whole run: only the lights are kept.
TEST_F(SplashLoadingTest, AtTwoTexelsPerUnitThePreloadKeepsTheLightsButNoGuidePage) {
    vx::textures().clear();
    vx::startOptions().pictureDensity = 2;
    start("SplashScreen");
    vx::startOptions().pictureDensity = 0;
    wait(0.5);
    EXPECT_TRUE(vx::textures().kept("Common_light_Side_7.png"));
    for (const ExperimentRow& row : kExperimentTable)
        EXPECT_FALSE(vx::textures().kept("Common_Step_Text_" + std::to_string(row.number) + "_1.png"))
            << row.number;
    vx::assetSource().setDensity(1);
}

TEST_F(SplashLoadingTest, SkeletonOfExperimentEightIsCachedOnceAndASecondRunKeepsIt) {
    // The entry must be absent at first, or the check at 0.48 s would say nothing about when it is
    // loaded.
    skeleRendererCache.erase(kView8SkeletonKey);
    start("SplashScreen");
    wait(0.48);
    EXPECT_FALSE(skeleRendererCache.contains(kView8SkeletonKey));
    wait(0.02);
    const vx::SkeletonAssetPtr loaded = skeleRendererCache.find(kView8SkeletonKey);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->data.bones.empty());

    // Runs the load a second time by hand. Comparing with the pointer kept from the first run
    // shows that the cached skeleton was neither loaded afresh nor replaced.
    screen<SplashScreen>()->Load_Spine_Data();
    EXPECT_EQ(skeleRendererCache.find(kView8SkeletonKey), loaded);
    EXPECT_EQ(skeleRendererCache.size(), 1u);
}

TEST_F(SplashLoadingTest, LoadingScreenClearsTheReviewFlagAndOpensLevelSelectionAtThreeSeconds) {
    // Raised before the start, so that the check after it proves the screen lowers the flag
    // itself.
    isReviewRunning = true;
    start("Loading_Screen");
    EXPECT_FALSE(isReviewRunning);
    const vx::ProgressBar& bar = *screen<Loading_Screen>()->loadingBar;
    EXPECT_EQ(bar.visibleFraction().size.width, 0);
    wait(1.5);  // half full, growing from the left edge
    EXPECT_EQ(bar.visibleFraction().origin.x, 0);
    EXPECT_NEAR(bar.visibleFraction().size.width, 0.5, 1e-3);
    EXPECT_EQ(bar.visibleFraction().size.height, 1);
    // Brings the clock to 1.5 + 1.48 = 2.98 s, and the next 0.02 s to exactly 3 s. The bar belongs
    // to the loading screen and is not read again after the change.
    wait(1.48);
    EXPECT_EQ(screenName(), "Loading_Screen");
    wait(0.02);
    EXPECT_EQ(screenName(), "Level_Screen");
    EXPECT_FALSE(vx::director().inTransition());
}

// A rate-us popup over the loading screen holds it until the player has answered or closed it (plus the
// popup's 0.3 s hold on the flag); level selection then takes taps.
struct PopupFate {
    const char* name;
    // Seconds on the director's clock. It has to be later than 2.3, when the test puts the popup
    // up, because the wait is the difference from the current time.
    double answeredAt;
    bool byRating;  // five stars and Rate (the store page opens); otherwise Close
    // The later of 3.0 and answeredAt + 0.3. Closing at 2.5 frees the flag at 2.8, so the screen
    // still leaves at 3.0; closing at 2.9 delays it to 3.2.
    double levelsAt;
};

class LoadingPopupTest : public SplashLoadingTest, public ::testing::WithParamInterface<PopupFate> {};

TEST_P(LoadingPopupTest, RatePopupHoldsTheLoadingScreenUntilItIsAnswered) {
    const PopupFate& fate = GetParam();
    launchedBefore();
    start("Loading_Screen");
    wait(2.3);  // the interstitial opportunity has passed
    // A rate-us turn the ad mediation may have kept there (its count runs across the tests) would come up
    // on level selection; this test opens the popup itself.
    CommanBridge::getInstance()->forgetReviewOffer();
    host->setAnswer("isConnected", true);
    CommanBridge::getInstance()->showReviewPopUp();
    ASSERT_TRUE(isReviewRunning);

    wait(fate.answeredAt - vx::director().time());
    ASSERT_EQ(screenName(), "Loading_Screen");
    if (fate.byRating)
        CommanBridge::getInstance()->giveRate();
    else
        CommanBridge::getInstance()->Remove_ReviewPopUP();
    wait(fate.levelsAt - 0.02 - vx::director().time());
    EXPECT_EQ(screenName(), "Loading_Screen");
    wait(0.05);  // within the frame or two the screen takes to look again
    ASSERT_EQ(screenName(), "Level_Screen");
    EXPECT_FALSE(isReviewRunning);
    EXPECT_EQ(store().getInteger("isReviewCancle"), fate.byRating ? 1 : 0);

    Level_Screen& s = *screen<Level_Screen>();
    wait(1.01);
    tapNode(*s.nextButton);
    EXPECT_EQ(s.currentPage, 2);
}

INSTANTIATE_TEST_SUITE_P(Fates, LoadingPopupTest,
                         ::testing::Values(PopupFate{"ClosedEarly", 2.5, false, 3.0},
                                           PopupFate{"ClosedJustBefore", 2.9, false, 3.2},
                                           PopupFate{"ClosedLate", 12.0, false, 12.3},
                                           PopupFate{"RatedLate", 20.0, true, 20.3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
