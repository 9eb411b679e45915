#include "platform/sdl/sdl_url_opener.h"

#include <SDL.h>

#include <string>

#include "engine/base/log.h"

#if defined(__linux__)
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;
#endif

namespace vx {

#if defined(__linux__)

namespace {
// xdg-open hands the link on and exits at once; one still running after this long is showing it.
constexpr auto kOpenerAnswerTime = std::chrono::seconds(3);
}  // namespace

// SDL's own opener reports success on Linux even when there is no xdg-open, so the desktop opener is run
// here directly (no shell) and its exit status is the answer.
bool SdlUrlOpener::launch(std::string_view link) {
    std::string text(link);
    char opener[] = "xdg-open";
    char* argv[] = {opener, text.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ); rc != 0) {
        logWarning("url", "cannot open " + quotedInput(text, 200) +
                              ": no desktop opener (xdg-open: " + std::strerror(rc) + ")");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kOpenerAnswerTime;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            logWarning("url", "cannot open " + quotedInput(text, 200) + ": xdg-open failed (status " +
                                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
            return false;
        }
        if (done < 0) return true;  // reaped elsewhere; it did start
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

#else

bool SdlUrlOpener::launch(std::string_view link) {
    std::string text(link);
    if (SDL_OpenURL(text.c_str()) == 0) return true;
    logWarning("url", "cannot open " + quotedInput(text, 200) + ": " + SDL_GetError());
    return false;
}

#endif

}  // namespace vx
