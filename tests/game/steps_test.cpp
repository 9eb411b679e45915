// Every experiment walked through its own table of steps, as a child who does exactly what each step
// asks: the finger goes down on what the step takes (once the scene lets it) and jumps straight to the
// point that puts the working end on the step's star, or taps. Each step then hands on to the next, and
// the last one ends at the final popup with the next level open. The rows come from the table, so a new
// experiment or a new step is walked without a change here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/experiment_table.h"
#include "game/shell/store_keys.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

std::vector<int> everyExperiment() {
    std::vector<int> numbers;
    for (const ExperimentRow& row : kExperimentTable) numbers.push_back(row.number);
    return numbers;
}

class StepWalk : public testing::ExperimentFixture, public ::testing::WithParamInterface<int> {
  protected:
    // Puts the finger down on what the current step takes until the scene takes it (a carry starts or,
    // for a tap, the next step begins); between tries the scene runs on for a tenth of a second.
    bool takeTheStep(int number) {
        ExperimentScene* s = scene();
        // A thing that stays in the hand from the step before is taken already.
        if (s->carrying().code != 0) return true;
        for (double waited = 0; waited < 20; waited += 0.1) {
            const vx::Vec2 at = s->whereToTake();
            down(at.x, at.y);
            if (s->carrying().code != 0) return true;
            up(at.x, at.y);
            if (s->stepNumber() == number + 1) return true;
            wait(0.1);
        }
        return false;
    }
};

TEST_P(StepWalk, EveryStepLeadsToTheNextAndTheLastToTheFinalPopup) {
    const int n = GetParam();
    launchedBefore();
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
            finger = s->whereItGoes() - s->fingerToWorkingEnd();
            move(finger.x, finger.y);
            if (s->stepNumber() == number) wait(0.1);
        }
        ASSERT_EQ(s->stepNumber(), number + 1) << where << ": put on its star, it does not arrive";
        // What stays in the hand for the next step is not let go.
        if (s->carrying().code == 0) up(finger.x, finger.y);
    }
    EXPECT_EQ(s->currentStep(), nullptr);
    EXPECT_EQ(store().getInteger(levelKey(std::min(n + 1, kExperimentCount))), 1);
    for (double waited = 0; waited < 20 && !guide(); waited += 0.1) wait(0.1);
    ASSERT_NE(guide(), nullptr) << "no final popup";
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Experiments, StepWalk, ::testing::ValuesIn(everyExperiment()),
                         [](const auto& info) { return "View_" + std::to_string(info.param); });

}  // namespace
}  // namespace game
