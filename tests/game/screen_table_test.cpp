// The table of screens: every name opens its screen, and a mistyped name is a logged error that fails the
// test that asked for it.

#include "game/shell/screen_table.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/shell/experiment_table.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

using ScreenTable = testing::GameFixture;

TEST_F(ScreenTable, EveryNameOpensItsScreen) {
    launchedBefore();
    start("Level_Screen");
    std::vector<std::string> names = {"SplashScreen", "Loading_Screen", "Main_Scrren", "Level_Screen"};
    for (const ExperimentRow& row : kExperimentTable) names.emplace_back(row.screen);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto scene = createScreen(name);
        ASSERT_NE(scene, nullptr);
        vx::director().replaceScene(scene);
        wait(0.1);
        EXPECT_EQ(screenName(), name);
    }
    auto experiment = createExperiment(2);
    ASSERT_NE(experiment, nullptr);
    vx::director().replaceScene(experiment);
    wait(0.1);
    EXPECT_EQ(screenName(), "View_2");
}

TEST_F(ScreenTable, AMistypedNameIsLoggedAndFailsTheTest) {
    const std::string pastTheLast = std::to_string(kExperimentCount + 1);
    for (const std::string& name :
         std::vector<std::string>{"Level_screen", "LevelScreen", "View_0", "View_01", "View_" + pastTheLast,
                                  "View_", "View_1 ", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(createScreen(name), nullptr);
        EXPECT_EQ(takeScreenErrors(), std::vector<std::string>{"unknown screen '" + name + "'"});
    }
    for (int number : {0, kExperimentCount + 1}) {
        EXPECT_EQ(createExperiment(number), nullptr);
        EXPECT_EQ(takeScreenErrors(),
                  std::vector<std::string>{"no experiment number " + std::to_string(number)});
    }

    // A scene change the game asks for with a bad name fails the test at its end.
    createScreen("Loading_Sreen");
    EXPECT_NONFATAL_FAILURE(failOnScreenErrors(), "unknown screen 'Loading_Sreen'");
}

}  // namespace
}  // namespace game
