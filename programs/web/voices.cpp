#include "voices.h"

#include <emscripten.h>

#include <string>

#include "engine/director.h"
#include "game/frame/ExperimentScene.h"
#include "game/shell/language.h"

// clang-format off
EM_JS(void, vx_page_fetch_voices, (const char* folder, int experiment), {
    if (Module.vexloraVoices) Module.vexloraVoices(UTF8ToString(folder), experiment);
});
// clang-format on

namespace web {
namespace {

// The number of the experiment the running scene holds, 0 for another screen.
int runningExperiment() {
    const vx::Scene* scene = vx::director().runningScene();
    if (!scene) return 0;
    for (const auto& child : scene->children())
        if (const auto* experiment = dynamic_cast<const game::ExperimentScene*>(child.get()))
            return experiment->number();
    return 0;
}

}  // namespace

void fetchVoicesWhenNeeded() {
    // An experiment opening, or a new language, shows within a frame; a look per frame finds either.
    vx::director().addFrameHook([toldFolder = std::string("\n"), toldExperiment = 0]() mutable {
        const int number = runningExperiment();
        const std::string& folder = game::language::current().folder;
        if (number == 0 || (number == toldExperiment && folder == toldFolder)) return;
        toldFolder = folder;
        toldExperiment = number;
        vx_page_fetch_voices(folder.c_str(), number);
    });
}

}  // namespace web
