#include "platform/web/browser_storage.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/log.h"

namespace {

std::function<void(const std::string&)>& pendingReady() {
    static std::function<void(const std::string&)> ready;
    return ready;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vx_storage_opened(const char* problem) {
    auto ready = std::move(pendingReady());
    pendingReady() = nullptr;
    if (ready) ready(problem);
}

EMSCRIPTEN_KEEPALIVE void vx_storage_not_kept(const char* problem) {
    vx::logError("storage", std::string("the progress could not be saved in the browser: ") + problem);
}
}

// clang-format off
EM_JS(void, vx_storage_mount, (const char* folder), {
    var path = UTF8ToString(folder);
    var report = function(problem) { ccall("vx_storage_opened", null, ["string"], [problem]); };
    try {
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser has no IndexedDB");
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        report(String(e && e.message || e));
        return;
    }
    FS.syncfs(true, function(error) {
        if (!error) { report(""); return; }
        try { FS.unmount(path); } catch (e) {}
        report(String(error && error.message || error));
    });
});
EM_JS(void, vx_storage_keep, (), {
    var state = Module.vexloraStorage || (Module.vexloraStorage = { running: false, again: false, failed: false });
    if (state.running) { state.again = true; return; }
    var copy = function() {
        state.running = true;
        state.again = false;
        FS.syncfs(false, function(error) {
            state.running = false;
            if (error && !state.failed)
                ccall("vx_storage_not_kept", null, ["string"], [String(error && error.message || error)]);
            state.failed = !!error;
            if (state.again) copy();
        });
    };
    copy();
});
// clang-format on

namespace vx {
namespace {
bool& storageKept() {
    static bool kept = false;
    return kept;
}
}  // namespace

void openBrowserStorage(const std::string& folder, std::function<void(const std::string& problem)> ready) {
    pendingReady() = [ready = std::move(ready)](const std::string& problem) {
        storageKept() = problem.empty();
        ready(problem);
    };
    vx_storage_mount(folder.c_str());
}

void keepBrowserStorage() {
    if (storageKept()) vx_storage_keep();
}

}  // namespace vx
