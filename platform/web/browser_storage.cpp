/*
 * Passes the game's saved progress between the program and a storage object on the page.
 * openBrowserStorage parks the callbacks in one shared Storage and starts an asynchronous load,
 * and the page answers later through the exported vx_storage functions. The keep and busy calls
 * use the object that load puts in Module, so opening comes first.
 */
#include "platform/web/browser_storage.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/log.h"

namespace {

constexpr const char* kTag = "storage";

struct Storage {
    vx::BrowserStorageHooks hooks;
    std::function<void(const std::string&)> ready;
    bool merging = false;  // the program's own writes during a merge go out with the write that merges
};

Storage& storage() {
    static Storage s;
    return s;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vx_storage_opened(const char* problem) {
    // Moved out and cleared before the call, so ready runs once per opening and may itself open
    // storage again.
    auto ready = std::move(storage().ready);
    storage().ready = nullptr;
    if (ready) ready(problem);
}

EMSCRIPTEN_KEEPALIVE void vx_storage_merge(const char* folder) {
    if (!storage().hooks.merge) return;
    // While this is set keepBrowserStorage does nothing, so files the hook writes don't ask for
    // another keep.
    storage().merging = true;
    storage().hooks.merge(folder);
    storage().merging = false;
}

EMSCRIPTEN_KEEPALIVE void vx_storage_not_kept(const char* problem) {
    vx::logError(kTag, std::string("the browser does not keep the progress (") + problem +
                           "); it lasts while this page is open, and the page tries again");
}

EMSCRIPTEN_KEEPALIVE void vx_storage_kept_again() {
    vx::logInfo(kTag, "the browser keeps the progress again");
}
}

// clang-format off
EM_JS(void, vx_storage_load, (const char* folder), {
    Module.vexloraStorage = Module.vexloraStorageFor(UTF8ToString(folder));
    Module.vexloraStorage.load().then(function(problem) {
        ccall("vx_storage_opened", null, ["string"], [problem]);
    });
});
EM_JS(void, vx_storage_keep, (), { Module.vexloraStorage.keep(); });
EM_JS(int, vx_storage_busy, (), { return Module.vexloraStorage.busy() ? 1 : 0; });
// clang-format on

namespace vx {

void openBrowserStorage(const std::string& folder, BrowserStorageHooks hooks,
                        std::function<void(const std::string& problem)> ready) {
    // Both callbacks are in place before the load starts; the promise runs ready only after this
    // function has returned.
    storage().hooks = std::move(hooks);
    storage().ready = std::move(ready);
    vx_storage_load(folder.c_str());
}

void keepBrowserStorage() {
    if (!storage().merging) vx_storage_keep();
}

bool browserStorageBusy() { return vx_storage_busy() != 0; }

}  // namespace vx
