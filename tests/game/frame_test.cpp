// The experiment frame and the guide popup, on the potato battery.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_1.h"
#include "game/experiments/View_2.h"
#include "game/experiments/View_5.h"
#include "game/experiments/View_9.h"
#include "game/frame/ExperimentScene.h"
#include "game/shell/globals.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using Frame = testing::ExperimentFixture;

// A thing is taken where its picture is drawn, whatever the texels per unit of the picture: a picture at
// two, trimmed, answers at every point as its twin at one does.
TEST(FrameHitTest, APictureAtTwoTexelsPerUnitIsTouchedWhereItsTwinIs) {
    auto trimmedPicture = [](int k) {
        // 12 x 10 units, opaque in an L shape inside transparent borders
        vx::Image image;
        image.width = 12 * k, image.height = 10 * k;
        image.rgba.assign(std::size_t(image.width) * image.height * 4, 0);
        for (int y = 2 * k; y < 8 * k; ++y)
            for (int x = 3 * k; x < 10 * k; ++x)
                if (x < 5 * k || y >= 6 * k) image.rgba[(std::size_t(y) * image.width + x) * 4 + 3] = 255;
        const vx::ImageTrim trim = vx::trimTransparentBorders(image);
        auto texture = std::make_shared<vx::Texture>("L.png", std::move(image), trim);
        texture->density = k;
        return vx::Sprite(vx::SpriteFrame::wholeTexture(texture, "L.png"));
    };
    const vx::Sprite one = trimmedPicture(1), two = trimmedPicture(2);
    ASSERT_TRUE(two.spriteFrame().texture->trimmed());
    ASSERT_EQ(two.contentSize(), one.contentSize());
    int opaque = 0;
    for (float y = -0.75f; y < 11; y += 0.5f)
        for (float x = -0.75f; x < 13; x += 0.5f) {
            const bool hit = ExperimentScene::alphaAt(one, {x, y}) > 0;
            EXPECT_EQ(ExperimentScene::alphaAt(two, {x, y}) > 0, hit) << x << ", " << y;
            opaque += hit;
        }
    EXPECT_EQ(opaque, 4 * (2 * 6 + 5 * 2)) << "the L covers 22 units, four points each";
}

// Opening an experiment brings up its guide with no further input. It also sets the global
// which_phase to the experiment's number, which the popup's paging depends on.
TEST_F(Frame, StartsWithTheGuideOnItsStartPage) {
    open<View_1>("View_1");
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->title->isVisible());
    EXPECT_TRUE(guide()->introduction->isVisible());
    EXPECT_TRUE(guide()->nextButton->isVisible());
    EXPECT_TRUE(guide()->skipButton->isVisible());
    EXPECT_FALSE(guide()->closeButton->isVisible());
    EXPECT_EQ(which_phase, 1);
}

// Both taps hit the same spot, so only their timing differs. The first falls just inside the
// popup's first second. The 0.5 s wait after it is longer than the 0.45 s an accepted Skip needs
// to remove the popup, so a tap wrongly let through would show here as a null guide.
TEST_F(Frame, TheFirstSecondIgnoresTaps) {
    open<View_1>("View_1");
    wait(0.98);
    tap(568, 55);  // Skip
    wait(0.5);
    EXPECT_NE(guide(), nullptr);
    wait(0.1);
    tap(568, 55);
    wait(0.45);
    EXPECT_EQ(guide(), nullptr);
}

// One row of the guided flow. nextTaps counts from the start page: the first tap shows the
// materials and the second shows step 1, so a guide of N steps reaches its last page after N + 1
// taps (4 steps: 5 taps, 10 steps: 11). One tap fewer must still offer Next and not Close.
struct GuideCase {
    const char* name;
    int experiment;
    int nextTaps;
    bool closeShown;
    bool nextShown;
};

TEST_F(Frame, GuidedFlowReachesCloseOnTheLastStep) {
    const GuideCase cases[] = {
        {"4 steps, one short", 1, 4, false, true},
        {"4 steps", 1, 5, true, false},
        {"10 steps, one short", 4, 10, false, true},
        {"10 steps", 4, 11, true, false},
    };
    for (const GuideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup logic only depends on which_phase; experiment 1's scene hosts it.
        open<View_1>("View_1");
        which_phase = c.experiment;
        auto popup = vx::make<Common_Class>();
        popup->init();
        scene()->removeChildByTag(kTagGuidePopup);
        scene()->addChild(popup, kZGuidePopup, kTagGuidePopup);
        wait(1.05);
        for (int i = 0; i < c.nextTaps; ++i) {
            tap(1076, 66);
            wait(0.45);  // past Next's press pulse
        }
        EXPECT_EQ(popup->closeButton->isVisible(), c.closeShown);
        EXPECT_EQ(popup->nextButton->isVisible(), c.nextShown);
        EXPECT_EQ(popup->skipButton->isVisible(), !c.closeShown) << "Close replaces Skip on the last page";
        EXPECT_FALSE(popup->previousButton->isVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(Frame, StepsButtonPagesForwardAndBack) {
    open<View_1>("View_1");
    skipGuide();
    tapNode(*scene()->cornerButtons[2]);  // steps
    ASSERT_NE(guide(), nullptr);
    Common_Class* popup = guide();
    EXPECT_TRUE(popup->stepTexts[1]->isVisible());
    EXPECT_FALSE(popup->previousButton->isVisible());
    EXPECT_TRUE(popup->closeButton->isVisible());
    wait(1.05);
    for (int i = 0; i < 3; ++i) {
        tap(1076, 66);
        wait(0.45);
    }
    EXPECT_TRUE(popup->stepTexts[4]->isVisible());
    EXPECT_FALSE(popup->nextButton->isVisible());
    tap(53, 66);  // Previous from the last step
    wait(0.45);
    EXPECT_TRUE(popup->stepTexts[3]->isVisible());
    EXPECT_TRUE(popup->nextButton->isVisible());
    EXPECT_TRUE(popup->closeButton->isVisible());
    tap(53, 66);
    wait(0.45);
    tap(53, 66);
    wait(0.45);
    EXPECT_TRUE(popup->stepTexts[1]->isVisible());
    EXPECT_FALSE(popup->previousButton->isVisible());
    tapNode(*popup->closeButton);
    wait(0.45);
    EXPECT_EQ(guide(), nullptr);
}

// This popup has a single page, so there is nothing to turn or skip and Close is the way out.
TEST_F(Frame, MaterialsButtonShowsOnlyTheMaterials) {
    open<View_1>("View_1");
    skipGuide();
    tap(1110, 80);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->materialsList->isVisible());
    EXPECT_FALSE(guide()->nextButton->isVisible());
    EXPECT_FALSE(guide()->skipButton->isVisible());
    EXPECT_TRUE(guide()->closeButton->isVisible());
}

TEST_F(Frame, SettingsOverlaySwitchesMusicAndEffects) {
    open<View_1>("View_1");
    skipGuide();
    tap(1080, 598);
    ASSERT_NE(scene()->childByTag(kTagSettingsOverlay), nullptr);
    // Drops the sounds made while getting here, so that the count of exactly one tap sound further
    // down covers the switches alone.
    audio.clearCalls();

    tap(635, 326);  // effects off: no tap sound
    EXPECT_FALSE(isSoundOn);
    // The switch has to change three things together: the global, the stored setting that the next
    // launch reads, and the volume in use now.
    EXPECT_FALSE(store().getBool("isSoundOn"));
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    EXPECT_FALSE(played("tap button.mp3"));
    wait(0.45);
    tap(635, 326);  // effects on: the tap plays before the volume comes up, so it is silent
    EXPECT_TRUE(isSoundOn);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
    ASSERT_EQ(played("tap button.mp3"), 1);
    // The loop keeps the last match, which is the only one, since the count was just checked to be
    // 1. The call carries the volume at the moment it was played, so it still reads 0 although the
    // effects volume is 0.5 by now.
    const vx::AudioCall* tapCall = nullptr;
    for (const auto& call : audio.calls())
        if (call.kind == vx::AudioCall::Kind::PlayEffect && call.file == "tap button.mp3") tapCall = &call;
    ASSERT_NE(tapCall, nullptr);
    EXPECT_FLOAT_EQ(tapCall->volume, 0.0f);

    tap(635, 408);  // music off
    EXPECT_FALSE(isMusicOn);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
    wait(0.45);
    tap(635, 408);
    EXPECT_TRUE(isMusicOn);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    // Opened without the main menu, no track was running: switching music on starts it.
    EXPECT_EQ(audio.currentMusic(), "bg_sound.mp3");

    tap(880, 494);  // close
    wait(0.45);
    EXPECT_EQ(scene()->childByTag(kTagSettingsOverlay), nullptr);
}

// Three starting points for the same key: the bare scene, the scene under the settings overlay,
// and the scene with its opening guide still up.
TEST_F(Frame, BackKeyLeavesThroughTheLoadingScreen) {
    const char* from[] = {"scene", "overlay", "popup"};
    for (const char* where : from) {
        SCOPED_TRACE(where);
        open<View_1>("View_1");
        if (std::string(where) != "popup") skipGuide();
        if (std::string(where) == "overlay") tap(1080, 598);
        backKey();
        wait(0.6);
        // The popup's own back key goes straight to level selection; both end there.
        const std::string name = screenName();
        EXPECT_TRUE(name == "Loading_Screen" || name == "Level_Screen") << name;
        // Gives the loading screen time to move on to level selection by itself. A run that is
        // already there must stay there.
        wait(3.1);
        EXPECT_EQ(screenName(), "Level_Screen");
        TearDown();
        SetUp();
    }
}

// --- the drag the frame owns ---

TEST_F(Frame, ACancelledTouchReturnsWhatWasCarriedAndTheNextDragWorks) {
    auto* v = open<View_1>("View_1");
    skipGuide();
    down(178, 85);
    move(400, 300);
    ASSERT_EQ(v->carriedItem, 1);
    cancel(400, 300);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_EQ(v->panelItems[1]->position(), (vx::Vec2{178, 85}));
    EXPECT_EQ(v->panelItems[1]->localZOrder(), 1);
    EXPECT_FALSE(v->hintLayer->blinkMarker->isVisible());
    dropOn({178, 85}, {567, 239});
    EXPECT_TRUE(v->potatoSprite->isVisible());
}

TEST_F(Frame, ASecondFingerDoesNotTakeOverTheCarry) {
    auto* v = open<View_1>("View_1");
    skipGuide();
    down(178, 85);
    move(300, 300);
    // The director takes view coordinates, so the settings button's place on the game layer is
    // converted to world and then to view. The first argument makes this finger 1, a different
    // touch from the one that carries.
    vx::director().touchBegan(1, vx::director().worldToView(v->gameLayer->convertToWorldSpace({1080, 598})));
    EXPECT_EQ(v->carriedItem, 1);
    EXPECT_EQ(v->childByTag(kTagSettingsOverlay), nullptr);
    // The first finger still owns the drag: lifting it away from the target sends the tool home.
    up(300, 300);
    EXPECT_EQ(v->panelItems[1]->position(), (vx::Vec2{178, 85}));
}

TEST_F(Frame, APulsingToolIsTouchedAtItsRestingSize) {
    auto* v = open<View_1>("View_1");
    skipGuide();
    vx::Sprite* tool = v->panelItems[1];
    // Near the bottom of its pulse the tool is at 90 %: a touch inside its resting box still takes it.
    for (int frame = 0; frame < 30 && tool->scale() > 0.91f; ++frame) wait(1.0 / 60);
    ASSERT_LE(tool->scale(), 0.91f);
    const vx::Vec2 edge = tool->position() + vx::Vec2{tool->contentSize().width / 2 - 2, 0};
    ASSERT_FALSE(tool->boundingBox().contains(edge));
    down(edge.x, edge.y);
    EXPECT_EQ(v->carriedItem, 1);
    up(edge.x, edge.y);
}

// A retired tool is still visible as far as isVisible() tells. It is out of play because it was
// moved far off both axes, so code that looks for usable tools cannot go by visibility alone.
TEST_F(Frame, ARetiredToolLeavesThePanelShownButOutOfViewAndDimmed) {
    auto* v = open<View_5>("View_5");
    skipGuide();
    dropOn({292, 70}, {574, 257});  // the dish: its panel tool retires
    vx::Sprite* tool = v->panelItems[1];
    EXPECT_TRUE(tool->isVisible());
    EXPECT_GE(tool->position().x, 9000);
    EXPECT_GE(tool->position().y, 9000);
    EXPECT_EQ(tool->opacity(), kDimmed);
    tap(292, 70);
    EXPECT_EQ(v->carriedItem, 0);
}

TEST_F(Frame, AStepSoundStopsWhenTheSceneLeaves) {
    auto* v = open<View_2>("View_2");
    skipGuide();
    dropOn({205, 183}, {563, 276});
    dropOn(v->containerLidSprite->position(), {762, 215});
    dropOn(v->vinegarPiece->position(), {202, 79});
    dropOn({377, 172}, {510, 445});  // the pour: 2.25 s of sound
    ASSERT_EQ(startsOf("pour_water.mp3").size(), 1u);
    const double poured = startsOf("pour_water.mp3")[0];
    wait(0.2);
    backKey();
    wait(0.6);
    ASSERT_NE(screenName(), "View_2");
    ASSERT_EQ(stopsOf("pour_water.mp3").size(), 1u);
    EXPECT_GT(stopsOf("pour_water.mp3")[0], poured);
    EXPECT_LT(stopsOf("pour_water.mp3")[0], poured + 1.0);
}

TEST_F(Frame, TheFinalPopupsMenuReactsOneSecondAfterItAppearsWhateverTheSceneGate) {
    auto* v = open<View_1>("View_1");
    skipGuide();
    // As at completion: the scene's gate stays closed well past the popup's appearance.
    v->setToucheOff(8);
    Common_Class* popup = v->addGuidePopup();
    popup->Create_Last_Popup();
    // The taps fall at 0.98 s and 1.03 s, on either side of the popup's own second. The scene's
    // gate of 8 s is closed for both, so the second tap works only if the popup goes by its own
    // clock.
    wait(0.98);
    tapNode(*popup->menuButton);
    // An accepted tap starts an action on the button, so an idle button means the tap was ignored.
    EXPECT_FALSE(popup->menuButton->isRunningAnyAction());
    wait(0.05);
    audio.clearCalls();
    tapNode(*popup->menuButton);
    EXPECT_TRUE(popup->menuButton->isRunningAnyAction());
    EXPECT_EQ(played("tap button.mp3"), 1);
    wait(0.7);
    EXPECT_EQ(screenName(), "Loading_Screen");
}

// After a miss the hint comes back: what was taken pulses again and the marker shows on the target, for
// a panel tool's picture and for a piece that goes back where it stood. The lava glass has both, and
// panel tools from a list of pictures at z-order 2 + i.
TEST_F(Frame, AMissBringsTheHintBack) {
    auto* v = open<View_9>("View_9");
    skipGuide();
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(v->panelItems[std::size_t(i)]->localZOrder(), i + 2);
    down(290, 85);  // the plate
    move(400, 300);
    up(400, 300);
    wait(0.05);
    EXPECT_TRUE(highlighted(v->panelItems[1]));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(markerAt(), v->plate->position());
    dropOn({290, 85}, {569, 239});
    dropOn({585, 125}, {565, 325});
    tap(906, 319);  // fills the cup
    wait(1.05);
    down(906, 319);
    move(700, 250);
    up(700, 250);
    wait(0.05);
    EXPECT_EQ(v->cup->position(), (vx::Vec2{906, 319}));
    EXPECT_TRUE(highlighted(v->cup));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(markerAt(), (vx::Vec2{569, 424}));
}

}  // namespace
}  // namespace game
