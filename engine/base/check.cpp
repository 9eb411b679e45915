#include "engine/base/check.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/log.h"

namespace vx {
namespace {

#ifdef VX_FAILED_CHECKS_FALL_BACK
std::atomic<bool> stops{false};
#else
std::atomic<bool> stops{true};
#endif

// The file as written from the project root: this file's own path shows how long the root's prefix is.
std::string_view fromRoot(const char* file) {
    static const std::size_t prefix = std::strlen(__FILE__) - std::strlen("engine/base/check.cpp");
    const std::string_view path(file), self(__FILE__);
    return path.substr(0, prefix) == self.substr(0, prefix) ? path.substr(prefix) : path;
}

}  // namespace

bool failedChecksStop() { return stops; }
void setFailedChecksStop(bool stop) { stops = stop; }

void checkFailed(std::string_view what, const char* file, int line) {
    std::string message = "check failed: ";
    message.append(what).append(" at ").append(fromRoot(file)).append(":").append(std::to_string(line));
    if (stops) {
        // Straight to stderr: a log sink would keep the line in memory, and the process ends here.
        logToStderr(LogLevel::Error, "check", message);
        std::abort();
    }
    logError("check", message);
}

void indexCheckFailed(long index, long first, long end, const char* file, int line) {
    checkFailed(
        "index " + std::to_string(index) + " in " + std::to_string(first) + ".." + std::to_string(end - 1),
        file, line);
}

}  // namespace vx
