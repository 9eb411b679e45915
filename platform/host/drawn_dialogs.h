#pragma once
// Dialogs the game draws for a host that has none of its own. The desktop has no exit confirmation a child
// understands (a system box holds words only and freezes the game behind it), so its host has the game draw
// the exit question; the game installs how when it is linked in (its screen table does). The phone's host
// keeps its own dialog. Main thread.

#include <functional>

namespace game {

// Asks the player whether to leave the game; runs `leave` when the player chooses to.
using DrawnExitQuestion = std::function<void(std::function<void()> leave)>;

void setDrawnExitQuestion(DrawnExitQuestion ask);
// The installed question; empty when none is (a program without the game).
const DrawnExitQuestion& drawnExitQuestion();

}  // namespace game
