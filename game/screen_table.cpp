// The one table of screens: every screen and experiment the game opens by name. It sits above screens/ and
// experiments/, which reach it through app/screen_table.h.

#include "game/shell/screen_table.h"

#include <charconv>
#include <iterator>
#include <memory>
#include <string>

#include "game/shell/globals.h"
#include "game/bridge/CommanBridge.h"
#include "engine/base/log.h"
#include "game/experiments/View_1.h"
#include "game/experiments/View_2.h"
#include "game/experiments/View_3.h"
#include "game/experiments/View_4.h"
#include "game/experiments/View_5.h"
#include "game/experiments/View_6.h"
#include "game/experiments/View_7.h"
#include "game/experiments/View_8.h"
#include "game/experiments/View_9.h"
#include "game/experiments/View_10.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/screens/RatePopup.h"
#include "game/screens/SplashScreen.h"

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

// Experiment N is entry N - 1 and opens by the name "View_N"; one not built yet is null. A new experiment is
// one line here.
constexpr Factory kExperiments[] = {
    [] { return View_1::createScene(); },
    [] { return View_2::createScene(); },
    [] { return View_3::createScene(); },
    [] { return View_4::createScene(); },
    [] { return View_5::createScene(); },
    [] { return View_6::createScene(); },
    [] { return View_7::createScene(); },
    [] { return View_8::createScene(); },
    [] { return View_9::createScene(); },
    [] { return View_10::createScene(); },
};

// The factory of experiment `number`, or null for one that is not built.
Factory experimentFactory(int number) {
    return number >= 1 && number <= int(std::size(kExperiments)) ? kExperiments[number - 1] : nullptr;
}

// The bridge sits beneath the screens, so it is told here how to make the rate-us popup it opens.
const bool ratePopupInstalled = [] {
    CommanBridge::setRatePopupFactory([]() -> std::shared_ptr<vx::Node> { return RatePopup::create(); });
    return true;
}();

// "View_N" -> N; 0 for any other name.
int experimentNumber(std::string_view name) {
    constexpr std::string_view kPrefix = "View_";
    if (!name.starts_with(kPrefix)) return 0;
    const std::string_view digits = name.substr(kPrefix.size());
    if (digits.empty() || digits.front() == '0') return 0;
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return ec == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

}  // namespace

bool hasExperiment(int number) { return experimentFactory(number) != nullptr; }

std::shared_ptr<vx::Scene> createExperiment(int number) {
    if (Factory create = experimentFactory(number)) return create();
    // Numbers of the game not built yet are left quietly; anything else is a fault of the caller.
    if (number < 1 || number > kExperimentCount)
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
