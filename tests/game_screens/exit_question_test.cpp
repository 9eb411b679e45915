// The exit question the game draws for the desktop host: opened by the main menu's back key as the desktop
// host opens it, over the dimmed menu, which keeps moving but takes no input; answered by a tap, the keys
// or the back key, and only Leave ends the game.

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/director.h"
#include "game/screens/ExitQuestion.h"
#include "game/screens/Main_Scrren.h"
#include "game/shell/globals.h"
#include "platform/host/drawn_dialogs.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

class ExitQuestionTest : public GameFixture {
  protected:
    // The main menu past its entry block, its host asking the game's question as the desktop host does.
    void SetUp() override {
        GameFixture::SetUp();
        vx::setLogSink([this](vx::LogLevel, std::string_view tag, std::string_view message) {
            if (tag == "exit") log.emplace_back(message);
        });
        host->setReaction("showExitPop", [this] { drawnExitQuestion()([this] { ++leaves; }); });
        launchedBefore();
        start("Main_Scrren");
        wait(3.6);
    }
    void TearDown() override {
        vx::setLogSink(nullptr);
        GameFixture::TearDown();
    }
    static ExitQuestion* question() { return ExitQuestion::current(); }
    void press(int key) { vx::director().keyReleased(key); }

    std::vector<std::string> log;
    int leaves = 0;
};

TEST_F(ExitQuestionTest, OpensOverTheDimmedMenuWhichMovesOnButTakesNoInput) {
    Main_Scrren& menu = *screen<Main_Scrren>();
    backKey();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"open"}));
    EXPECT_TRUE(isReviewRunning);
    EXPECT_EQ(question()->backdrop->opacity(), 150);
    EXPECT_TRUE(question()->stayButton->isVisible());
    EXPECT_TRUE(question()->leaveButton->isVisible());
    EXPECT_EQ(question()->focusRing->position(), question()->stayButton->position()) << "Stay first";

    const std::string title = menu.titleSprite->imageName();
    tapNode(*menu.playButton);
    wait(0.5);
    EXPECT_EQ(screenName(), "Main_Scrren") << "Play under the question does nothing";
    EXPECT_NE(menu.titleSprite->imageName(), title) << "the menu is not frozen";
    EXPECT_EQ(host->count("showExitPop"), 1);
    EXPECT_EQ(leaves, 0);
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> inputs;  // "stay", "leave" (taps), "back", "enter", "left", "right"
    bool leaves;
    std::string logged;
};

class ExitQuestionAnswerTest : public ExitQuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

// Only Leave ends the game; every answer takes the question down and gives the menu its input back.
TEST_P(ExitQuestionAnswerTest, OnlyLeaveEndsTheGame) {
    backKey();
    ASSERT_NE(question(), nullptr);
    for (const std::string& input : GetParam().inputs) {
        ASSERT_NE(question(), nullptr) << "answered before " << input;
        if (input == "stay") tapNode(*question()->stayButton);
        if (input == "leave") tapNode(*question()->leaveButton);
        if (input == "back") backKey();
        if (input == "enter") press(vx::kKeyEnter);
        if (input == "left") press(vx::kKeyLeft);
        if (input == "right") press(vx::kKeyRight);
    }
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(leaves, GetParam().leaves ? 1 : 0);
    EXPECT_EQ(log.back(), "answer: " + GetParam().logged);
    EXPECT_FALSE(isReviewRunning);
    EXPECT_EQ(host->count("showExitPop"), 1) << "the back key that answered reached only the question";

    // The menu answers again: its back key asks once more.
    backKey();
    EXPECT_NE(question(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExitQuestionAnswerTest,
    ::testing::Values(AnswerCase{"TapStay", {"stay"}, false, "stay (tap)"},
                      AnswerCase{"TapLeave", {"leave"}, true, "leave (tap)"},
                      AnswerCase{"BackKeyStays", {"right", "back"}, false, "stay (back key)"},
                      AnswerCase{"EnterPressesStayFirst", {"enter"}, false, "stay (enter)"},
                      AnswerCase{"RightThenEnterLeaves", {"right", "enter"}, true, "leave (enter)"},
                      AnswerCase{"LeftGoesBackToStay", {"right", "left", "enter"}, false, "stay (enter)"},
                      AnswerCase{"RightGoesRound", {"right", "right", "enter"}, false, "stay (enter)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitQuestionTest, GoesWithItsSceneAndLeavesNoFlagRaised) {
    backKey();
    ASSERT_NE(question(), nullptr);
    start("Level_Screen");
    wait(0.1);
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(isReviewRunning);
    EXPECT_EQ(leaves, 0);
}

}  // namespace
}  // namespace game::testing
