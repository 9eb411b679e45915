// Shapes in water: played to the drawing that comes alive, the close-up of six markers (a marker
// released away goes back, the corner buttons wait, the drop is tested at the pen's tip), and the
// character, the game's skeleton, as a node of the running scene: it idles before it shows, loops, is
// drawn and hit-tested, and its picture leaves with the scene while its data stays cached.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/director.h"
#include "engine/render/draw_list.h"
#include "engine/resources/texture_cache.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/experiments/View_8.h"
#include "game/shell/skeletons.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kDishTool{277, 91}, kShapesTool{581, 92}, kJugTool{878, 151};
const vx::Vec2 kItems[7] = {{}, {348, 80}, {425, 80}, {502, 80}, {579, 80}, {656, 80}, {733, 80}};
const vx::Vec2 kMarkers[7] = {{}, {267, 410}, {617, 562}, {920, 489}, {207, 294}, {644, 289}, {848, 242}};
const double kDrawing[7] = {0, 1.95, 2.25, 1.95, 1.95, 3.75, 3.45};

class ShapesInWater : public testing::ExperimentFixture {
  protected:
    View_8* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_8>("View_8");
        skipGuide();
    }
    // The pen, taken by its middle, with its tip (60 left of and 60 below the finger) onto the marker of
    // shape k, where its drawing starts.
    void drawShape(int k) { drag(kItems[k], kMarkers[k] + vx::Vec2{60, 60}); }
    void playToTheJug() {
        dropOn(kDishTool, v->dish->position());
        tap(kShapesTool);
        for (int k = 1; k <= 6; ++k) {
            drawShape(k);
            wait(k < 6 ? kDrawing[k] + 0.05 : 4.8);
        }
        ASSERT_EQ(v->panelItems[3]->opacity(), kActive);
    }
    std::size_t characterQuads() {
        vx::DrawList list;
        vx::director().buildDrawList(list);
        std::size_t n = 0;
        for (const vx::DrawQuad& q : list.quads) n += q.texture && q.texture->name() == "View_8_Spine.png";
        return n;
    }
};

TEST_F(ShapesInWater, PlaysFromTheDishToTheDrawingThatComesAlive) {
    dropOn(kDishTool, v->dish->position());
    EXPECT_TRUE(v->dish->isVisible());
    EXPECT_TRUE(parked(v->panelItems[1]));
    EXPECT_EQ(v->panelItems[2]->opacity(), kActive);

    // The markers' tool opens the close-up and stays in the panel, highlighted but still.
    tap(kShapesTool);
    ASSERT_NE(v->zoomLayer(), nullptr);
    EXPECT_EQ(v->zoomLayer()->localZOrder(), 1001);
    EXPECT_TRUE(v->panelItems[2]->isVisible());
    EXPECT_EQ(v->panelItems[2]->opacity(), kActive);
    EXPECT_FALSE(v->panelItems[2]->isRunningAnyAction());
    EXPECT_EQ(v->zoomEffects()->blinkMarker->color(), (vx::Color{1, 0, 0, 1}));
    EXPECT_EQ(v->zoomItems[1]->opacity(), kActive);

    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        drawShape(k);
        EXPECT_FALSE(v->touchesEnabled());
        EXPECT_FALSE(v->zoomItems[std::size_t(k)]->isVisible());
        if (k == 6) break;
        wait(kDrawing[k] + 0.05);
        // Drawn: its marker back in the tray, dimmed, and the next one highlighted.
        EXPECT_TRUE(v->touchesEnabled());
        EXPECT_TRUE(v->zoomItems[std::size_t(k)]->isVisible());
        EXPECT_EQ(v->zoomItems[std::size_t(k)]->opacity(), kDimmed);
        EXPECT_EQ(v->zoomItems[std::size_t(k + 1)]->opacity(), kActive);
    }
    // After the sixth the drawing is on the dish and the jug is next; the close-up closes by itself.
    EXPECT_TRUE(v->dishShape->isVisible());
    EXPECT_TRUE(parked(v->panelItems[2]));
    EXPECT_EQ(v->panelItems[2]->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[3]->opacity(), kActive);
    wait(4.55);  // the drop came a frame or two before the drag ended
    EXPECT_NE(v->childByTag(kTagCloseUp), nullptr);
    wait(0.25);
    EXPECT_EQ(v->childByTag(kTagCloseUp), nullptr);
    EXPECT_EQ(store().getInteger("Level_9_Open"), 0);

    dropOn(kJugTool, {470, 388});
    const double poured = vx::director().time();
    EXPECT_EQ(store().getInteger("Level_9_Open"), 1);
    EXPECT_EQ(store().getInteger("Level_10_Open"), 0);
    EXPECT_TRUE(v->jugPour->isVisible());
    EXPECT_TRUE(v->dishWater->isVisible());
    EXPECT_FALSE(v->character->isVisible());
    // The pour sounds once, for as long as the jug tips: 14 frames at 0.15 s.
    ASSERT_EQ(startsOf("pour_water.mp3").size(), 1u);
    // The drawings lift off and float (0.9 s of water running under them, then 10 frames at 0.13 s, 8 at
    // 0.16 s, 8 at 0.13 s as the friend stands up) before the friend comes alive; they float on after.
    auto drawingFrame = [&] {
        return std::stoi(v->dishShape->imageName().substr(std::strlen("View_8_Shape_Ani_")));
    };
    wait(0.85);
    EXPECT_EQ(drawingFrame(), 1) << "still on the dry dish";
    wait(2.05 - 0.85);
    EXPECT_GE(drawingFrame(), 2);
    EXPECT_LE(drawingFrame(), 11) << "lifting off";
    wait(4.45 - 2.05);
    EXPECT_FALSE(v->character->isVisible());
    EXPECT_GE(drawingFrame(), 20) << "the friend standing up";
    wait(0.15);
    EXPECT_TRUE(v->character->isVisible());
    EXPECT_TRUE(parked(v->jugPour));
    EXPECT_TRUE(v->panelItems[3]->isVisible());
    EXPECT_EQ(v->panelItems[3]->opacity(), kDimmed);
    const std::vector<double> stops = stopsOf("pour_water.mp3");
    EXPECT_NEAR(stops[0] - poured, 2.1, 0.05);

    wait(poured + 7.95 - vx::director().time());
    EXPECT_EQ(guide(), nullptr);
    wait(0.1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
    // The water shimmers between its last two frames and the small drawings float on it as long as the
    // scene lives.
    wait(60);
    EXPECT_TRUE(v->dishWater->isRunningAnyAction());
    const std::string water = v->dishWater->imageName();
    EXPECT_TRUE(water == "View_8_Water_Ani_13.png" || water == "View_8_Water_Ani_14.png") << water;
    EXPECT_TRUE(v->dishShape->isVisible());
    EXPECT_GE(drawingFrame(), 28);
    EXPECT_TRUE(v->dishShape->isRunningAnyAction());
    // Replay starts afresh.
    tapNode(*guide()->replayButton);
    wait(0.6);
    auto* again = screen<View_8>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, v);
    EXPECT_FALSE(again->dish->isVisible());
    EXPECT_FALSE(again->character->isVisible());
    EXPECT_EQ(again->panelItems[1]->opacity(), kActive);
}

TEST_F(ShapesInWater, AMarkerReleasedAwayGoesBackAndADimmedOneDoesNotReact) {
    dropOn(kDishTool, v->dish->position());
    tap(kShapesTool);
    drag(kItems[1], {700, 300});
    EXPECT_TRUE(v->zoomItems[1]->isVisible());
    EXPECT_EQ(v->zoomItems[1]->position(), kItems[1]);
    EXPECT_EQ(v->zoomItems[1]->opacity(), kActive);
    EXPECT_TRUE(parked(v->zoomDragSprites[1]));
    EXPECT_FALSE(v->zoomEffects()->blinkMarker->isVisible());
    // A dimmed marker does not react.
    audio.clearCalls();
    tap(kItems[2]);
    wait(1);
    EXPECT_EQ(played("tap button.mp3"), 0);
    EXPECT_EQ(v->carriedItem, 0);
    // The back key leaves.
    backKey();
    wait(0.6);
    EXPECT_EQ(screenName(), "Loading_Screen");
}

TEST_F(ShapesInWater, TheBackKeyDuringThePourStopsItsSoundAndKeepsTheLevel) {
    playToTheJug();
    dropOn(kJugTool, {470, 388});
    wait(0.5);
    backKey();
    wait(1.0);
    EXPECT_EQ(screenName(), "Loading_Screen");
    EXPECT_EQ(store().getInteger("Level_9_Open"), 1);
    const std::vector<double> stops = stopsOf("pour_water.mp3");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_GE(stops[0], 0);  // stopped when the scene left, not left playing
    EXPECT_LT(stops[0], vx::director().time());
}

TEST_F(ShapesInWater, TheCloseUpTestsThePensTipNotThePicture) {
    dropOn(kDishTool, v->dish->position());
    tap(kShapesTool);
    // The picture over the marker, but the tip below it: not yet (while it moves, the tip decides).
    const vx::Vec2 beside = kMarkers[1] + vx::Vec2{60, -6};
    down(kItems[1].x, kItems[1].y);
    move(beside.x, beside.y);
    EXPECT_FALSE(parked(v->zoomDragSprites[1]));
    EXPECT_TRUE(v->zoomDragSprites[1]->boundingBox().contains(kMarkers[1]));
    // The tip, 60 left of and 60 below the finger, on the marker: drawn.
    move(kMarkers[1].x + 60, kMarkers[1].y + 60);
    EXPECT_TRUE(v->zoomTargets[1]->isRunningAnyAction());
    EXPECT_TRUE(parked(v->zoomDragSprites[1]));
    up(kMarkers[1].x + 60, kMarkers[1].y + 60);
}

TEST_F(ShapesInWater, TheCharacterIdlesLoopsDrawsAndLeavesWithTheScene) {
    // Built with the play area and already idling while hidden.
    vx::SkeletonNode* figure = v->character;
    EXPECT_EQ(figure->animationOn(1), "Idle");
    EXPECT_EQ(characterQuads(), 0u);
    // Over its two-second loop the figure bobs by about 10 units, and is where it was two seconds on.
    std::vector<float> heights;
    for (int frame = 0; frame <= 120; ++frame) {
        heights.push_back(figure->bone("root")->worldY);
        wait(1.0 / 60);
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*high - *low, 7);
    EXPECT_NEAR(heights.front(), heights.back(), 0.05);

    playToTheJug();
    dropOn(kJugTool, {470, 388});
    wait(4.6);
    // Shown and drawn, one quad per part; its box stands on the dish and is big enough to tap.
    EXPECT_EQ(characterQuads(), 6u);
    const vx::Rect box = figure->boundingBox();
    EXPECT_TRUE(box.contains({563, 300})) << box.origin.x << ", " << box.origin.y;
    EXPECT_GE(box.size.width, 80);
    EXPECT_GE(box.size.height, 80);
    EXPECT_EQ(figure->position(), (vx::Vec2{389, 211}));

    // The page was loaded once for the scene and nothing holds it once the scene has gone: it stays cached
    // only while the texture budget has room, and a purge without a budget drops it. The skeleton data
    // stays cached.
    ASSERT_TRUE(vx::textures().contains("View_8_Spine.png"));
    backKey();
    wait(1.0);
    ASSERT_EQ(screenName(), "Loading_Screen");
    const std::size_t budget = vx::textures().budget();
    vx::textures().setBudget(0);
    vx::textures().purgeUnused();
    vx::textures().setBudget(budget);
    EXPECT_FALSE(vx::textures().contains("View_8_Spine.png"));
    EXPECT_TRUE(skeleRendererCache.contains(kView8SkeletonKey));
}

}  // namespace
}  // namespace game
