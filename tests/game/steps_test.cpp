// Every experiment walked through its own table of steps, as a child who does exactly what each step
// asks: the finger goes down on what the step takes (once the scene lets it) and jumps straight to the
// point that puts the working end on the step's star, or taps. With tap to place switched on, the child
// taps what the step takes and then taps the star. Each step then hands on to the next, and the last one
// ends at the final popup with the next level open. The rows come from the table, so a new experiment or
// a new step is walked without a change here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/experiment_table.h"
#include "game/shell/store_keys.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

// One row: an experiment, walked by drags or by taps (the stored switch "isTapToPlace" on).
struct Walk {
    int experiment;
    bool byTaps;
};
void PrintTo(const Walk& walk, std::ostream* out) {
    *out << "View_" << walk.experiment << (walk.byTaps ? " by taps" : " by drags");
}

std::vector<Walk> everyExperimentBothWays() {
    std::vector<Walk> walks;
    for (bool byTaps : {false, true})
        for (const ExperimentRow& row : kExperimentTable) walks.push_back({row.number, byTaps});
    return walks;
}

class StepWalk : public testing::ExperimentFixture, public ::testing::WithParamInterface<Walk> {
  protected:
    bool byTaps() const { return GetParam().byTaps; }
    // Puts the finger down on what the current step takes (by taps: taps it) until the scene takes it (a
    // carry starts or, for a tap, the next step begins); between tries the scene runs on for a tenth of a
    // second.
    bool takeTheStep(int number) {
        ExperimentScene* s = scene();
        // A thing that stays in the hand from the step before is taken already.
        if (s->carrying().code != 0) return true;
        for (double waited = 0; waited < 20; waited += 0.1) {
            const vx::Vec2 at = s->whereToTake();
            down(at.x, at.y);
            if (byTaps()) up(at.x, at.y);
            if (s->carrying().code != 0) return true;
            if (!byTaps()) up(at.x, at.y);
            if (s->stepNumber() == number + 1) return true;
            wait(0.1);
        }
        return false;
    }
    // Puts the working end of what is carried on the star: the finger jumps to the point that does it, or
    // (by taps) taps the star.
    vx::Vec2 putOnTheStar() {
        ExperimentScene* s = scene();
        if (byTaps()) {
            tap(s->whereItGoes());
            return s->whereItGoes();
        }
        const vx::Vec2 finger = s->whereItGoes() - s->fingerToWorkingEnd();
        move(finger.x, finger.y);
        return finger;
    }
};

TEST_P(StepWalk, EveryStepLeadsToTheNextAndTheLastToTheFinalPopup) {
    const int n = GetParam().experiment;
    launchedBefore();
    store().setBool("isTapToPlace", byTaps());
    store().flush();
    start("View_" + std::to_string(n));
    skipGuide();
    ExperimentScene* s = scene();
    const int count = int(s->steps().size());
    ASSERT_GT(count, 0);
    for (int number = 1; number <= count; ++number) {
        const std::string where = "View_" + std::to_string(n) + ", step " + std::to_string(number);
        ASSERT_EQ(s->stepNumber(), number) << where;
        ASSERT_TRUE(takeTheStep(number)) << where << " cannot be taken";
        if (s->steps()[std::size_t(number - 1)].isTap()) continue;
        // A carry taken on from the step before waits in the hand while that step's animation closes
        // the touch gate.
        vx::Vec2 finger;
        for (double waited = 0; waited < 5 && s->stepNumber() == number; waited += 0.1) {
            finger = putOnTheStar();
            if (s->stepNumber() == number) wait(0.1);
        }
        ASSERT_EQ(s->stepNumber(), number + 1) << where << ": put on its star, it does not arrive";
        // What stays in the hand for the next step is not let go.
        if (s->carrying().code == 0 && !byTaps()) up(finger.x, finger.y);
    }
    EXPECT_EQ(s->currentStep(), nullptr);
    EXPECT_EQ(played("miss.mp3"), 0) << "a step done as it asks missed";
    EXPECT_EQ(store().getInteger(levelKey(std::min(n + 1, kExperimentCount))), 1);
    for (double waited = 0; waited < 20 && !guide(); waited += 0.1) wait(0.1);
    ASSERT_NE(guide(), nullptr) << "no final popup";
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Experiments, StepWalk, ::testing::ValuesIn(everyExperimentBothWays()),
                         [](const auto& info) {
                             return "View_" + std::to_string(info.param.experiment) +
                                    (info.param.byTaps ? "_ByTaps" : "");
                         });

}  // namespace
}  // namespace game
