#pragma once
// Starting programs from tests: the built vexlora, Xvfb and xdotool, with their output in files.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Polls `done` until it holds or `limit` passes; a guard against hangs, not a speed check.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A child process; killed on destruction if it is still running.
class ChildProcess {
  public:
    // Starts `argv[0]` (searched in PATH) with `extraEnv` applied to this process's environment ("NAME=value"
    // sets, a bare "NAME" removes); stdout and stderr go to
    // `output`.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output,
                 const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env;
        auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
        for (const auto& entry : extraEnv)
            if (entry.find('=') != std::string::npos) env.push_back(entry);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
                return nameOf(x) == nameOf(entry);
            });
            if (!replaced) env.push_back(entry);
        }
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }
    // The exit code once the child has ended by itself within `limit`; nothing if it did not.
    std::optional<int> exitCode(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        if (!eventually([this] { return !running(); }, limit) || !status_) return std::nullopt;
        if (!WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }
    void stop() {
        if (running()) kill(pid_, SIGTERM);
        exitCode(std::chrono::seconds(5));
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a program to its end; its exit code (or -1) and its output.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

inline RunResult runToEnd(const std::vector<std::string>& argv, const std::filesystem::path& outputFile,
                          const std::vector<std::string>& extraEnv = {}) {
    RunResult r;
    {
        ChildProcess child(argv, outputFile, extraEnv);
        r.exitCode = child.exitCode().value_or(-1);
    }
    r.output = readText(outputFile);
    return r;
}

}  // namespace testing_support
