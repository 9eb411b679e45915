// Every experiment walked through its own table of steps, as a child who does what each step asks: the
// finger goes down on what the step takes (once the scene lets it) and jumps straight to its star, where
// it lets go, or it taps. Each carried thing is put down four ways, each of which must arrive: by its
// working end on the star, by the middle of its picture on the star, with the finger itself on the star,
// and with tap to place switched on, by a tap on the star. Before that it is let go (or tapped down) once
// on the empty table, which must miss, be heard and bring the hint back. The last step ends at the final
// popup with the next level open. The rows come from the table, so a new experiment or a new step is
// walked without a change here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/experiment_table.h"
#include "game/shell/store_keys.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

enum class Way { WorkingEnd, Middle, Finger, Taps };
const char* nameOf(Way way) {
    switch (way) {
        case Way::WorkingEnd:
            return "ByItsWorkingEnd";
        case Way::Middle:
            return "ByItsMiddle";
        case Way::Finger:
            return "ByTheFinger";
        case Way::Taps:
            return "ByTaps";
    }
    return "";
}

// One row: an experiment, and the way its things are put down.
struct Walk {
    int experiment;
    Way way;
};
void PrintTo(const Walk& walk, std::ostream* out) {
    *out << "View_" << walk.experiment << " " << nameOf(walk.way);
}

std::vector<Walk> everyExperimentEveryWay() {
    std::vector<Walk> walks;
    for (Way way : {Way::WorkingEnd, Way::Middle, Way::Finger, Way::Taps})
        for (const ExperimentRow& row : kExperimentTable) walks.push_back({row.number, way});
    return walks;
}

bool onScreen(vx::Vec2 p) { return p.x >= 0 && p.x <= 1136 && p.y >= 0 && p.y <= 640; }

class StepWalk : public testing::ExperimentFixture, public ::testing::WithParamInterface<Walk> {
  protected:
    ExperimentScene* s = nullptr;
    Way way() const { return GetParam().way; }
    bool byTaps() const { return way() == Way::Taps; }

    // Puts the finger down on what the current step takes (by taps: taps it) until the scene takes it (a
    // carry starts or, for a tap, the next step begins); between tries the scene runs on for a tenth of a
    // second. A thing that stays in the hand from the step before is taken on where it is.
    bool takeTheStep(int number) {
        for (double waited = 0; waited < 20; waited += 0.1) {
            const vx::Vec2 at = s->whereToTake();
            const bool held = s->carrying().code != 0;
            down(at.x, at.y);
            if (byTaps()) up(at.x, at.y);
            if (s->carrying().code != 0) {
                if (!held) expectNoJump(number, at);
                return true;
            }
            if (!byTaps()) up(at.x, at.y);
            if (s->stepNumber() == number + 1) return true;
            wait(0.1);
        }
        return false;
    }
    // What the finger took does not jump: it stays where it was, or a drag picture takes the place of the
    // tool it stands for, middle on middle.
    void expectNoJump(int number, vx::Vec2 finger) {
        const Carry& c = s->carrying();
        auto middle = [](const vx::Rect& box) {
            return box.origin + vx::Vec2{box.size.width / 2, box.size.height / 2};
        };
        const bool fromThePanel = testing::parked(c.picture) || c.start.x >= 9000;
        const float jump =
            fromThePanel && c.source
                ? (middle(c.picture->boundingBox()) - middle(ExperimentScene::touchBox(*c.source))).length()
                : (c.picture->position() - c.start).length();
        EXPECT_LT(jump, 2.0f) << "View_" << GetParam().experiment << ", step " << number
                              << ": what is taken jumps " << jump << " units";
        if (byTaps()) return;
        // Then it goes with the finger, as far as the finger goes.
        const vx::Vec2 before = c.picture->position(), nudge{3, 3};
        move(finger.x + nudge.x, finger.y + nudge.y);
        if (s->carrying().code != 0) {
            EXPECT_LT((c.picture->position() - before - nudge).length(), 0.5f)
                << "View_" << GetParam().experiment << ", step " << number
                << ": it jumps as the finger moves";
        }
    }
    // Where the finger goes to put the carried thing down, in the game layer's units.
    vx::Vec2 fingerFor() const {
        const vx::Vec2 star = s->whereItGoes(), finger = s->fingerAt();
        switch (way()) {
            case Way::WorkingEnd:
                return star - s->fingerToWorkingEnd();
            case Way::Middle: {
                const vx::Node* picture = s->carrying().picture;
                const vx::Size size = picture->contentSize();
                const vx::Vec2 middle = s->gameLayer->convertToNodeSpace(
                    picture->convertToWorldSpace({size.width / 2, size.height / 2}));
                return star - (middle - finger);
            }
            case Way::Finger:
            case Way::Taps:
                return star;
        }
        return star;
    }
    // Puts it down at `finger`: the finger jumps there and lets go, or (by taps) taps there.
    void putDown(vx::Vec2 finger) {
        if (byTaps()) {
            tap(finger);
            return;
        }
        move(finger.x, finger.y);
        if (s->carrying().code != 0) up(finger.x, finger.y);
    }
    // The empty table farthest from the star.
    vx::Vec2 emptyTable() const {
        const vx::Vec2 star = s->whereItGoes();
        vx::Vec2 best{};
        for (vx::Vec2 p : {vx::Vec2{150, 300}, {990, 300}, {568, 470}, {300, 470}, {840, 470}, {568, 260}})
            if ((p - star).length() > (best - star).length()) best = p;
        return best;
    }
};

TEST_P(StepWalk, EveryThingCarriedArrivesPutDownThisWayAndTheLastStepEndsTheExperiment) {
    const int n = GetParam().experiment;
    launchedBefore();
    store().setBool("isTapToPlace", byTaps());
    store().flush();
    start("View_" + std::to_string(n));
    skipGuide();
    s = scene();
    const int count = int(s->steps().size());
    ASSERT_GT(count, 0);
    int misses = 0;
    for (int number = 1; number <= count; ++number) {
        const std::string where = "View_" + std::to_string(n) + ", step " + std::to_string(number);
        ASSERT_EQ(s->stepNumber(), number) << where;
        ASSERT_TRUE(takeTheStep(number)) << where << " cannot be taken";
        // A tap is done at once (and so is a carry whose star is a nudge away from where it was taken).
        if (s->stepNumber() == number + 1) continue;
        if (way() == Way::WorkingEnd || way() == Way::Taps) {
            // Put down on the empty table, it misses, is heard, and the hint comes back; it is taken again.
            const Carry carried = s->carrying();
            putDown(emptyTable());
            wait(0.05);
            if (s->stepNumber() == number && s->carrying().code == 0) {
                EXPECT_EQ(played(ExperimentScene::kMissSound), ++misses) << where << ": a miss is not heard";
                const helper_class* hints = carried.hints ? carried.hints : s->hintLayer;
                EXPECT_TRUE(hints->blinkMarker->isVisible() ||
                            (carried.highlight && highlighted(carried.highlight)))
                    << where << ": after a miss nothing shows what to do";
                ASSERT_TRUE(takeTheStep(number)) << where << " cannot be taken again after a miss";
            }
            ASSERT_EQ(s->stepNumber(), number) << where << ": put down on the empty table, it arrives";
        }
        // A carry taken on from the step before waits in the hand while that step's animation closes the
        // touch gate; so the finger tries again for a while.
        vx::Vec2 finger;
        for (double waited = 0; waited < 5 && s->stepNumber() == number; waited += 0.1) {
            finger = fingerFor();
            if (!onScreen(finger)) break;
            putDown(finger);
            if (s->stepNumber() == number) {
                wait(0.1);
                if (s->carrying().code == 0) {
                    ASSERT_TRUE(takeTheStep(number)) << where;
                }
            }
        }
        EXPECT_TRUE(onScreen(finger)) << where << ": the finger that puts it down " << nameOf(way())
                                      << " is off the screen at (" << finger.x << ", " << finger.y << ")";
        ASSERT_EQ(s->stepNumber(), number + 1)
            << where << ": put down " << nameOf(way()) << ", it does not arrive";
        // What stays in the hand for the next step is not let go.
        if (s->carrying().code == 0 && !byTaps()) up(finger.x, finger.y);
    }
    EXPECT_EQ(s->currentStep(), nullptr);
    EXPECT_EQ(played(ExperimentScene::kMissSound), misses) << "a step done as it asks missed";
    EXPECT_EQ(store().getInteger(levelKey(std::min(n + 1, kExperimentCount))), 1);
    for (double waited = 0; waited < 20 && !guide(); waited += 0.1) wait(0.1);
    ASSERT_NE(guide(), nullptr) << "no final popup";
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Experiments, StepWalk, ::testing::ValuesIn(everyExperimentEveryWay()),
                         [](const auto& info) {
                             return "View_" + std::to_string(info.param.experiment) + "_" +
                                    nameOf(info.param.way);
                         });

}  // namespace
}  // namespace game
