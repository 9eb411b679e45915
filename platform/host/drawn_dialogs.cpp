/*
 * Keeps the one installed exit question in a function-local static, built on first use and
 * therefore ready even during static initialisation.
 */
#include "platform/host/drawn_dialogs.h"

#include <utility>

namespace game {

namespace {
DrawnExitQuestion& installedExitQuestion() {
    static DrawnExitQuestion ask;
    return ask;
}
}  // namespace

void setDrawnExitQuestion(DrawnExitQuestion ask) { installedExitQuestion() = std::move(ask); }

const DrawnExitQuestion& drawnExitQuestion() { return installedExitQuestion(); }

}  // namespace game
