/*
 * Lets a script drive the application without a window. Frames advance only in run(); a screenshot
 * or dump takes the scene as it stands, without stepping it.
 */
#include "platform/headless/headless_backend.h"

#include "engine/app_registry.h"
#include "engine/director.h"
#include "engine/render/draw_list.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/scene/node_dump.h"

namespace vx {

// The quit request is tested first, so once it is set the runner is not asked for another frame.
// Quitting early still counts as success if the runner holds no error.
bool HeadlessBackend::run(ScriptRunner& runner) {
    while (!quitRequested() && runner.beforeFrame()) director().step();
    return runner.error().empty();
}

InputSink& HeadlessBackend::input() { return director(); }

void HeadlessBackend::background() {
    if (inBackground_) return;
    inBackground_ = true;
    app_.onBackground();
}

void HeadlessBackend::foreground() {
    if (!inBackground_) return;
    inBackground_ = false;
    app_.onForeground();
}

bool HeadlessBackend::screenshot(const std::filesystem::path& file) {
    DrawList list;
    director().buildDrawList(list);
    return writePng(file, renderDrawList(list));
}

bool HeadlessBackend::dump(const std::filesystem::path& file) { return writeSceneDump(file); }

}  // namespace vx
