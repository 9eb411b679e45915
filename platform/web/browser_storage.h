#pragma once
// A folder kept in the browser's persistent storage (IndexedDB) by the page (`Module.vexloraStorage`,
// page/storage.js): its files are read once at start and written back after each change the program
// reports. Each write first hands the program what the storage holds, so that it keeps what another writer
// stored there (another tab, an older copy). A write that fails keeps the folder in memory and is tried again
// by the page; the first failure is logged once, and a write that works again says so. Main thread only.

#include <functional>
#include <string>

namespace vx {

struct BrowserStorageHooks {
    // Takes from another copy of the folder, laid out in `folder`, what this one must not lose.
    std::function<void(const std::string& folder)> merge;
};

// Reads the storage into `folder`; `ready` runs once that is done, with an empty problem when the folder is
// kept, or why it is not (no IndexedDB in a private window, a refused database): the folder then lives in
// memory for this visit, and later writes still try.
void openBrowserStorage(const std::string& folder, BrowserStorageHooks hooks,
                        std::function<void(const std::string& problem)> ready);

// Writes the folder to the browser's storage in the background. Writes asked for while one runs are
// gathered into one more.
void keepBrowserStorage();

// Whether a write is under way: what was flushed before it started is kept (or found not keepable) once
// none is.
bool browserStorageBusy();

}  // namespace vx
