// Every experiment played to its end from its screenshot script (docs/screens/viewN.script), two rows per
// experiment: by drags as the script says, and with tap to place switched on by a child who taps where
// the script drags. The next level's key is stored at the last step, the final popup offers Menu and
// Replay, and every thing the child carries on the way is big enough to touch and arrives when its working
// end (the spout, the mouth, the bowl, the tip) is put on the marker.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/director.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/software_renderer.h"
#include "game/shell/nodes.h"
#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"
#include "platform/headless/script_runner.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens";
std::filesystem::path scriptOf(int n);

// One row: an experiment, played by drags or by taps (the stored switch "isTapToPlace" on).
struct Run {
    int experiment;
    bool byTaps;
};
void PrintTo(const Run& run, std::ostream* out) {
    *out << "View_" << run.experiment << (run.byTaps ? " by taps" : " by drags");
}

// Whether the picture of `sprite` has a visible pixel within `radius` units of the world point `at`.
bool opaqueNear(const vx::Sprite& sprite, vx::Vec2 at, float radius) {
    const vx::SpriteFrame& frame = sprite.spriteFrame();
    if (!frame.texture || frame.rotated) return true;  // nothing to look at: not this test's business
    const vx::Vec2 local = sprite.convertToNodeSpace(at);
    for (float dy = -radius; dy <= radius; dy += 1)
        for (float dx = -radius; dx <= radius; dx += 1)
            if (dx * dx + dy * dy <= radius * radius &&
                testing::pictureAlphaAt(sprite, {local.x + dx, local.y + dy}) > 0)
                return true;
    return false;
}

class Playthrough : public testing::ExperimentFixture, public ::testing::WithParamInterface<Run> {
  protected:
    void TearDown() override {
        ExperimentScene::onCarryTested = nullptr;
        ExperimentFixture::TearDown();
    }
    int number() const { return GetParam().experiment; }
    std::string nextKey() const { return levelKey(std::min(number() + 1, kExperimentCount)); }
    // The row's experiment, launched before, with the row's way of playing stored as a grown-up left it.
    void startTheRow() {
        launchedBefore();
        store().setBool("isTapToPlace", GetParam().byTaps);
        store().flush();
        start("View_" + std::to_string(number()));
    }

    // The script played as a child who puts the working end of each carried thing straight on its
    // marker: from where the thing was picked up the finger jumps to the point that puts the working end
    // on the marker's middle (the slot's for a slot test), so the path cannot hit on the way, and the rest
    // of that gesture is left out; by taps, the tap that puts it down is on the marker's middle. Faults go
    // to `faults_`: a jump or tap that misses (the script's own moves then go on), a finger off the screen,
    // the next level's key written later than the step that finished the experiment. `onCarryTested` must
    // call carryTested().
    void playByWorkingEnds(const std::filesystem::path& file) {
        byWorkingEnds_ = true;
        play(file);
        byWorkingEnds_ = false;
    }
    void carryTested(bool hit) { lastHit_ = hit; }
    std::ostringstream faults_;

  private:
    // By taps, each gesture of the script is a tap where it starts, which picks up what it takes (unless
    // the thing is held already), and a tap where the drop would have put the working end, which puts it
    // down; the moves between are left out. The tap that puts it down comes with the release, later than
    // a drag would have arrived, so the next tap waits until the scene takes taps again.
    void scriptPress(vx::Vec2 p) override {
        putDown_ = false;
        if (!GetParam().byTaps) {
            down(p.x, p.y);
            return;
        }
        ExperimentScene* s = scene();
        if (!s || s->carrying().code != 0) return;
        for (int frame = 0; frame < 600 && !s->touchesEnabled(); ++frame) vx::director().step();
        tap(p);
    }
    void scriptRelease(vx::Vec2 p) override {
        if (GetParam().byTaps) {
            putDownByTap(p);
            return;
        }
        if (putDown_) p = finger_;
        up(p.x, p.y);
        putDown_ = false;
    }
    void putDownByTap(vx::Vec2 release) {
        ExperimentScene* s = scene();
        if (!s || s->carrying().code == 0) return;
        const Carry c = s->carrying();
        lastHit_ = false;
        tap(byWorkingEnds_ ? targetOf(*s, c) : release + s->fingerToWorkingEnd());
        if (!byWorkingEnds_) return;
        if (lastHit_)
            acted();
        else
            faults_ << describe(c) << ": tapped on the marker, it misses\n";
    }
    void scriptTap(vx::Vec2 p) override {
        tap(p);
        if (byWorkingEnds_) acted();
    }
    void scriptCommandDone() override {
        if (byWorkingEnds_) watchTheKey();
    }
    void scriptMove(vx::Vec2 p) override {
        if (putDown_ || GetParam().byTaps) return;
        ExperimentScene* s = scene();
        if (byWorkingEnds_ && s && s->carrying().code != 0) {
            const Carry c = s->carrying();
            const vx::Vec2 finger = targetOf(*s, c) - s->fingerToWorkingEnd();
            const std::string what = describe(c);
            if (finger.x < 0 || finger.x > 1136 || finger.y < 0 || finger.y > 640)
                faults_ << what
                        << ": the finger that puts its working end on the marker is off the screen at ("
                        << finger.x << ", " << finger.y << ")\n";
            lastHit_ = false;
            move(finger.x, finger.y);
            if (lastHit_) {
                putDown_ = true;
                finger_ = finger;
                acted();
                return;
            }
            faults_ << what << ": put down with its working end on the marker, it misses\n";
        }
        move(p.x, p.y);
    }
    static std::string describe(const Carry& c) {
        const auto* sprite = dynamic_cast<const vx::Sprite*>(c.picture);
        return "carry " + std::to_string(c.code) + " (" + (sprite ? sprite->imageName() : "") + ")";
    }
    static vx::Vec2 targetOf(const ExperimentScene& s, const Carry& c) {
        const vx::Node* goal =
            c.test == HitTest::SlotBox ? c.slot : (c.hints ? c.hints : s.hintLayer)->blinkMarker;
        const vx::Size size = goal->contentSize();
        return s.gameLayer->convertToNodeSpace(goal->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    // The last thing the child did that the scene took: a hit or a tap.
    void acted() {
        if (!keySeen_) lastAct_ = vx::director().time();
        watchTheKey();
    }
    void watchTheKey() {
        if (keySeen_ || store().getInteger(nextKey()) != 1) return;
        keySeen_ = true;
        if (vx::director().time() - lastAct_ > 1.5 / 60)
            faults_ << nextKey() << " is written " << vx::director().time() - lastAct_
                    << " s after the step that finished the experiment\n";
    }

    bool byWorkingEnds_ = false;
    bool lastHit_ = false;
    bool putDown_ = false;  // this gesture's carry has arrived: the rest of its moves are left out
    vx::Vec2 finger_;
    double lastAct_ = 0;
    bool keySeen_ = false;
};

TEST_P(Playthrough, PlaysToTheFinalPopupAndOpensTheNextLevel) {
    startTheRow();
    play(scriptOf(number()));
    EXPECT_EQ(store().getInteger(nextKey()), 1);
    EXPECT_EQ(played("miss.mp3"), 0) << "something the script puts down missed";
    ASSERT_NE(guide(), nullptr) << "no final popup";
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
    EXPECT_EQ(scene()->carriedItem, 0);
}

TEST_P(Playthrough, EveryCarriedThingIsBigEnoughAndArrivesByItsWorkingEnd) {
    // The first test of each carry is looked at: the thing touched is at least 80 x 80 units at rest, and
    // its working end lies on the picture's visible pixels (or within a few units of them). Every carry
    // is put down by its working end (playByWorkingEnds).
    std::set<int> seen;
    startTheRow();
    ExperimentScene::onCarryTested = [&](const ExperimentScene& s, const Carry& c, bool hit) {
        carryTested(hit);
        if (!seen.insert(c.code).second) return;
        const vx::Node* touched = c.back == ReturnTo::Panel && c.source ? c.source : c.picture;
        const vx::Rect box = ExperimentScene::touchBox(*touched);
        if (box.size.width < 79.5f || box.size.height < 79.5f)
            faults_ << "carry " << c.code << ": touch box " << box.size.width << " x " << box.size.height
                    << "\n";
        const auto* picture = dynamic_cast<const vx::Sprite*>(c.picture);
        if (picture && !opaqueNear(*picture, picture->convertToWorldSpace(s.workingEndOf(*picture)), 8))
            faults_ << "carry " << c.code << " (" << picture->imageName()
                    << "): the working end is off the picture\n";
    };
    playByWorkingEnds(scriptOf(number()));
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(faults_.str(), "");
    EXPECT_EQ(store().getInteger(nextKey()), 1);
    EXPECT_NE(guide(), nullptr) << "no final popup";
}

TEST_P(Playthrough, FramesDrawnOnlyWhereTheyChangedAreTheWholeRedraw) {
    // The window without a GPU draws each frame again only where its draw list changed, from a picture of
    // the steady layers at the bottom; on every frame of the playthrough that picture must be the one a
    // whole redraw gives, pixel for pixel.
    vx::DrawList list;
    vx::CpuCompositor compositor;
    vx::Image whole;
    int frames = 0, compared = 0, partial = 0, fromLayers = 0;
    std::string firstFault;
    vx::director().addFrameHook([&] {
        if (!firstFault.empty()) return;
        vx::director().buildDrawList(list);
        const std::vector<vx::PixelRect>& changed = compositor.compose(list, 3);
        if (!changed.empty() && changed[0] != vx::PixelRect{0, 0, list.width, list.height}) ++partial;
        if (!changed.empty() && compositor.composedQuads() > 0) ++fromLayers;
        // A wrong pixel stays wrong until its place changes again, so every few frames finds it.
        if (++frames % 4 != 0) return;
        vx::renderDrawList(list, whole);
        ++compared;
        const vx::Image& kept = compositor.frame();
        if (kept.rgba == whole.rgba) return;
        std::size_t at = 0;
        while (kept.rgba[at] == whole.rgba[at]) ++at;
        firstFault = "frame " + std::to_string(vx::director().frame()) + ": pixel (" +
                     std::to_string(at / 4 % whole.width) + ", " + std::to_string(at / 4 / whole.width) + ")";
    });
    startTheRow();
    play(scriptOf(number()));
    EXPECT_EQ(firstFault, "");
    EXPECT_GT(compared, 100);
    EXPECT_GT(partial, 100) << "the frames were not drawn in parts";
    EXPECT_GT(fromLayers, 100) << "the frames were not drawn from their steady layers";
}

std::filesystem::path scriptOf(int n) { return kScripts / ("view" + std::to_string(n) + ".script"); }

// The rows: every experiment of the experiment table (each has its playthrough script).
std::vector<int> everyExperiment() {
    std::vector<int> numbers;
    for (const ExperimentRow& row : kExperimentTable) numbers.push_back(row.number);
    return numbers;
}

std::vector<Run> everyExperimentBothWays() {
    std::vector<Run> runs;
    for (bool byTaps : {false, true})
        for (int n : everyExperiment()) runs.push_back({n, byTaps});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Experiments, Playthrough, ::testing::ValuesIn(everyExperimentBothWays()),
                         [](const auto& info) {
                             return "View_" + std::to_string(info.param.experiment) +
                                    (info.param.byTaps ? "_ByTaps" : "");
                         });

using PlaythroughScripts = testing::ExperimentFixture;

// The tools a child works with by one end: the working end each experiment gives lies in that part of the
// picture (fractions of its box, from the bottom-left corner).
TEST_F(PlaythroughScripts, ToolsWorkWithTheEndTheirDrawingShows) {
    struct End {
        int experiment;
        const char* image;
        const char* what;
        float left, right, bottom, top;
    };
    const End ends[] = {
        {2, "View_2_Move_Obj_2.png", "the vinegar bottle's mouth", 0.25f, 0.75f, 0.75f, 1},
        {3, "View_3_Zoom_Move_Knife.png", "the knife's tip", 0, 0.2f, 0, 0.5f},
        {3, "View_3_Zoom_Move_Nail.png", "the nail's point", 0.8f, 1, 0.25f, 0.75f},
        {5, "View_5_Use_Jug_Full.png", "the jug's spout", 0.75f, 1, 0.75f, 1},
        {6, "View_6_Move_3.png", "the jug's spout", 0, 0.25f, 0.75f, 1},
        {6, "View_6_Move_5.png", "the empty spoon's bowl", 0, 0.3f, 0, 0.5f},
        {6, "View_6_Move_5_1.png", "the full spoon's bowl", 0, 0.3f, 0, 0.5f},
        {8, "View_8_Move_2.png", "the jug's spout", 0.75f, 1, 0.75f, 1},
        {9, "View_9_Move_Item_5.png", "the dish liquid's mouth", 0.25f, 0.75f, 0.75f, 1},
        {9, "View_9_Move_Item_8.png", "the vinegar bottle's mouth", 0.25f, 0.75f, 0.75f, 1},
        {9, "View_9_Use_Spoon_1.png", "the spoon's bowl", 0, 0.35f, 0, 0.35f},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(std::string(e.image) + ": " + e.what);
        start("View_" + std::to_string(e.experiment));
        const auto picture = sprite(e.image);
        const vx::Vec2 end = scene()->workingEndOf(*picture);
        const vx::Size size = picture->contentSize();
        EXPECT_GE(end.x, e.left * size.width);
        EXPECT_LE(end.x, e.right * size.width);
        EXPECT_GE(end.y, e.bottom * size.height);
        EXPECT_LE(end.y, e.top * size.height);
    }
}

TEST_F(PlaythroughScripts, AllOfThemInARowOnOneStoreOpenEveryLevel) {
    // From a first launch, each experiment in turn, leaving each through Menu on its final popup to the
    // level selection: every key each one stores survives the others, and every level is open at the end.
    const std::vector<int> numbers = everyExperiment();
    ASSERT_FALSE(numbers.empty());
    std::set<int> expectedOpen = {1};
    start("View_" + std::to_string(numbers.front()));
    for (int n : numbers) {
        SCOPED_TRACE("View_" + std::to_string(n));
        if (n != numbers.front()) {
            vx::director().replaceScene(createExperiment(n));
            wait(0.05);
        }
        ASSERT_EQ(screenName(), "View_" + std::to_string(n));
        play(scriptOf(n));
        ASSERT_NE(guide(), nullptr) << "no final popup";
        wait(1.0);
        tapNode(*guide()->menuButton);
        wait(0.6 + 3.1);
        EXPECT_EQ(screenName(), "Level_Screen");
        expectedOpen.insert(std::min(n + 1, kExperimentCount));
    }
    for (int level = 1; level <= kExperimentCount; ++level)
        EXPECT_EQ(store().getInteger(levelKey(level)), expectedOpen.count(level) ? 1 : 0)
            << "level " << level;
}

TEST_F(PlaythroughScripts, EveryExperimentHasOne) {
    for (const ExperimentRow& row : kExperimentTable)
        EXPECT_TRUE(std::filesystem::exists(scriptOf(row.number))) << row.screen;
}

}  // namespace
}  // namespace game
