#pragma once
// Every screen the game can open, by class name, in one table.

#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace game {

// A new scene holding the named screen (e.g. "Level_Screen", "View_3"), or null for an unknown name.
std::shared_ptr<vx::Scene> createScreen(std::string_view name);
// The experiment scene numbered 1..kExperimentCount, or null (logged) for any other number.
std::shared_ptr<vx::Scene> createExperiment(int number);

}  // namespace game
