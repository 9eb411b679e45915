// The one table of screens: every screen and experiment the game opens by name. It sits above screens/ and
// experiments/, which reach it through shell/screen_table.h; the experiments come from the experiment table.

#include "game/shell/screen_table.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "game/bridge/CommanBridge.h"
#include "game/experiments/all_experiments.h"
#include "game/screens/ExitQuestion.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/screens/RatePopup.h"
#include "game/screens/SplashScreen.h"
#include "game/shell/globals.h"
#include "platform/host/drawn_dialogs.h"

namespace game {

namespace {

using Factory = std::shared_ptr<vx::Scene> (*)();

struct NamedScreen {
    std::string_view name;
    Factory create;
};

constexpr NamedScreen kScreens[] = {
    {"SplashScreen", [] { return SplashScreen::createScene(); }},
    {"Loading_Screen", [] { return Loading_Screen::createScene(); }},
    {"Main_Scrren", [] { return Main_Scrren::createScene(); }},
    {"Level_Screen", [] { return Level_Screen::createScene(); }},
};

// Experiment N is entry N - 1 and opens by the name "View_N": one entry per row of the experiment table.
#define VX_EXPERIMENT_FACTORY(Class, ...) [] { return Class::createScene(); },
constexpr Factory kExperiments[] = {VX_EXPERIMENTS(VX_EXPERIMENT_FACTORY)};
#undef VX_EXPERIMENT_FACTORY

static_assert(std::size(kExperiments) == kExperimentCount);

// The factory of experiment `number`, or null for a number without a row.
Factory experimentFactory(int number) { return experimentRow(number) ? kExperiments[number - 1] : nullptr; }

// The bridge sits beneath the screens, so it is told here how to make the rate-us popup it opens.
const bool ratePopupInstalled = [] {
    CommanBridge::setRatePopupFactory([]() -> std::shared_ptr<vx::Node> { return RatePopup::create(); });
    return true;
}();

// The desktop's host has no exit question of its own; it asks the game's.
const bool exitQuestionInstalled = [] {
    setDrawnExitQuestion([](std::function<void()> leave) { ExitQuestion::ask(std::move(leave)); });
    return true;
}();

// The number of the experiment that opens by `name`; 0 for any other name.
int experimentNumber(std::string_view name) {
    for (const ExperimentRow& row : kExperimentTable)
        if (row.screen == name) return row.number;
    return 0;
}

}  // namespace

std::shared_ptr<vx::Scene> createExperiment(int number) {
    if (Factory create = experimentFactory(number)) return create();
    vx::logError("screens", "no experiment number " + std::to_string(number));
    return nullptr;
}

std::shared_ptr<vx::Scene> createScreen(std::string_view name) {
    for (const NamedScreen& screen : kScreens)
        if (screen.name == name) return screen.create();
    if (Factory create = experimentFactory(experimentNumber(name))) return create();
    vx::logError("screens", "unknown screen '" + std::string(name) + "'");
    return nullptr;
}

}  // namespace game
