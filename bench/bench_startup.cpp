// Cold start of the program: wall time from starting `vexlora --headless` to its first drawn frame, and to
// the main menu being ready. The program plays a script that takes a screenshot at once, another one
// straight after (the cost of one screenshot: drawing plus PNG encoding), then waits 3.1 s of game time
// (the headless clock runs as fast as it can, so game waits cost only their frames) and takes a third one
// on the main menu. Each screenshot's moment is when its file is closed, seen through inotify. Every run
// starts with a fresh data folder (a first launch).
//
//   ./build/bench/bench_startup [path/to/vexlora] [runs (default 10)]
//
// Goal: the first drawn frame under 400 ms.

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/game_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    std::map<std::string, double> closedAtMs;  // screenshot file -> ms after the start
    double exitMs = 0;
    int status = -1;
    bool onMainMenu = false;
};

Run runOnce(const fs::path& program, const fs::path& folder) {
    const fs::path shots = folder / "shots";
    fs::remove_all(folder);
    fs::create_directories(shots);
    const fs::path script = folder / "start.txt";
    std::ofstream(script) << "shot " << (shots / "first.png").string() << "\n"
                          << "shot " << (shots / "again.png").string() << "\n"
                          << "wait 3.1\n"
                          << "shot " << (shots / "menu.png").string() << "\n"
                          << "dump " << (folder / "menu.json").string() << "\n";

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, shots.c_str(), IN_CLOSE_WRITE) < 0) {
        std::perror("inotify");
        std::exit(1);
    }
    Run run;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string data = (folder / "data").string();
        execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto now = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        poll(&ready, 1, 1);  // wakes at once for a closed file, else checks on the child each ms
        const ssize_t got = read(watch, buffer, sizeof buffer);
        if (got > 0) {
            const double at = now();
            for (ssize_t i = 0; i < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
                if (e->len) run.closedAtMs.emplace(e->name, at);
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
            continue;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            run.exitMs = now();
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
    }
    close(watch);
    std::stringstream dump;
    dump << std::ifstream(folder / "menu.json").rdbuf();
    run.onMainMenu = dump.str().find("\"class\": \"Main_Scrren\"") != std::string::npos;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path program =
        argc > 1 ? fs::path(argv[1]) : self.parent_path().parent_path() / "program" / "vexlora";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    const fs::path folder = fs::temp_directory_path() / ("vexlora-startup-" + std::to_string(getpid()));

    std::vector<double> first, shot, menu, exit;
    for (int i = 0; i < runs; ++i) {
        const Run run = runOnce(program, folder);
        if (run.status != 0 || run.closedAtMs.size() != 3 || !run.onMainMenu) {
            std::fprintf(stderr, "run %d failed: exit status %d, %zu screenshots, main menu %s\n", i + 1,
                         run.status, run.closedAtMs.size(), run.onMainMenu ? "shown" : "not shown");
            return 1;
        }
        first.push_back(run.closedAtMs.at("first.png"));
        shot.push_back(run.closedAtMs.at("again.png") - run.closedAtMs.at("first.png"));
        menu.push_back(run.closedAtMs.at("menu.png"));
        exit.push_back(run.exitMs);
        if (i == 0)
            std::printf("first run: first frame %.1f ms, main menu %.1f ms, exit %.1f ms\n", first.back(),
                        menu.back(), exit.back());
    }
    fs::remove_all(folder, ec);
    auto row = [&](const char* what, const std::vector<double>& v) {
        std::printf("%-36s median %7.1f ms   slowest %7.1f ms\n", what, bench::quantile(v, 0.5),
                    bench::quantile(v, 1.0));
    };
    std::printf("%s, %d runs:\n", program.c_str(), runs);
    row("start to first drawn frame (shot)", first);
    row("one screenshot (draw + PNG)", shot);
    row("start to main menu ready (shot)", menu);
    row("start to exit", exit);
    std::printf("goal: first drawn frame under 400 ms: %s\n",
                bench::quantile(first, 1.0) < 400
                    ? "met"
                    : (bench::quantile(first, 0.5) < 400 ? "met at the median only" : "MISSED"));
    return 0;
}
