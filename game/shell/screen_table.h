#pragma once
// Every screen the game can open, by class name, in one table.

#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace game {

// A new scene holding the named screen (e.g. "Level_Screen", "View_3"), or null for an unknown name.
std::shared_ptr<vx::Scene> createScreen(std::string_view name);
// The experiment scene numbered 1..10, or null.
std::shared_ptr<vx::Scene> createExperiment(int number);
// True when createExperiment(number) makes a scene; builds nothing.
bool hasExperiment(int number);

}  // namespace game
