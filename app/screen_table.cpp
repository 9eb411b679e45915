/*
 * Creates a fresh scene from a class name or an experiment number by calling the factory stored
 * for it. createScreen tries the named screens first, then reads the digits after "View_" and
 * hands the number to createExperiment. A failed lookup gives null, which the caller has to
 * handle.
 */
#include "app/screen_table.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "experiments/View_1.h"
#include "experiments/View_2.h"
#include "experiments/View_3.h"
#include "screens/Level_Screen.h"
#include "screens/Loading_Screen.h"
#include "screens/Main_Scrren.h"
#include "screens/SplashScreen.h"

namespace game {

namespace {

using Factory = std::function<std::shared_ptr<vx::Scene>()>;

// The experiments by number; an experiment that is not built yet has no entry.
const std::vector<Factory>& experiments() {
    // The position in the list is the experiment number, so new entries must keep the order and a
    // gap needs a nullptr.
    static const std::vector<Factory> table = {
        nullptr,  // numbers start at 1
        [] { return View_1::createScene(); },
        [] { return View_2::createScene(); },
        [] { return View_3::createScene(); },
    };
    return table;
}

const std::vector<std::pair<std::string, Factory>>& screens() {
    static const std::vector<std::pair<std::string, Factory>> table = {
        {"SplashScreen", [] { return SplashScreen::createScene(); }},
        {"Loading_Screen", [] { return Loading_Screen::createScene(); }},
        {"Main_Scrren", [] { return Main_Scrren::createScene(); }},
        {"Level_Screen", [] { return Level_Screen::createScene(); }},
    };
    return table;
}

}  // namespace

std::shared_ptr<vx::Scene> createExperiment(int number) {
    const auto& table = experiments();
    // The range test comes first so that the index is valid; with four slots, 4 and above give
    // null.
    if (number < 1 || number >= int(table.size()) || !table[std::size_t(number)]) return nullptr;
    return table[std::size_t(number)]();
}

std::shared_ptr<vx::Scene> createScreen(std::string_view name) {
    for (const auto& [screenName, factory] : screens())
        if (screenName == name) return factory();
    if (name.starts_with("View_")) {
        const std::string digits(name.substr(5));
        // Requiring one or two characters, all digits, keeps std::stoi from throwing. "View_03"
        // becomes 3, while "View_3a" falls through to null.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2)
            return createExperiment(std::stoi(digits));
    }
    return nullptr;
}

}  // namespace game
