#pragma once
// A folder kept in the browser's persistent storage (IndexedDB): its files are loaded once at start and
// copied back after each change the program reports. Main thread only.

#include <functional>
#include <string>

namespace vx {

// Mounts the storage at `folder` and loads what it holds; `ready` runs once that is done, with an empty
// problem when the folder is kept, or why it is not (no IndexedDB in a private window, a refused
// database): the folder then lives in memory for this visit.
void openBrowserStorage(const std::string& folder, std::function<void(const std::string& problem)> ready);

// Copies the folder to the browser's storage in the background. Copies asked for while one runs are
// gathered into one more. A copy that fails logs one line (once until a copy succeeds again).
void keepBrowserStorage();

}  // namespace vx
