// Kills a writing process with SIGKILL at random moments and checks after every kill that the store is
// intact and holds every value whose flush had returned.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "engine/services/settings_store.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

struct ChildRun {
    std::int64_t lastReported = -1;  // the counter of the last flush that returned, -1 if none
};

// Starts the writer on `store`, kills it after `delay` and returns what it reported until then.
ChildRun runAndKill(const std::filesystem::path& store, std::chrono::microseconds delay) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(VX_STORE_CRASH_CHILD, VX_STORE_CRASH_CHILD, store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    std::string reported;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) reported.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    ChildRun run;
    auto end = reported.rfind('\n');
    if (end != std::string::npos) {
        auto start = reported.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        run.lastReported = std::stoll(reported.substr(start, end - start));
    }
    return run;
}

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return verdict;
}

TEST(SettingsStoreCrash, EveryReturnedFlushSurvivesSigkill) {
    constexpr int kKills = 250;
    test::TempFolder folder;
    const auto file = folder / "settings.db";
    std::mt19937 random(20261223);
    // Up to 12 ms covers the child's start, its opening of the store and a run of flushes.
    std::uniform_int_distribution<int> delayMicros(0, 12000);

    std::int64_t confirmed = 0;  // highest counter whose flush returned in any run so far
    int killsInsideTheLoop = 0, valuesChecked = 0, failures = 0;
    test::Captured captured;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildRun run = runAndKill(file, std::chrono::microseconds(delayMicros(random)));
        if (run.lastReported > 0) ++killsInsideTheLoop;
        confirmed = std::max(confirmed, run.lastReported);
        if (!std::filesystem::exists(file)) continue;  // killed before it created the file

        std::string verdict = integrityCheck(file);
        if (verdict != "ok") ADD_FAILURE() << "after kill " << kill << ": " << verdict, ++failures;

        SettingsStore store(file);
        std::int64_t n = store.getInteger("counter");
        auto check = [&](bool ok, const std::string& what) {
            ++valuesChecked;
            if (!ok)
                ADD_FAILURE() << "after kill " << kill << " at counter " << n << ": " << what, ++failures;
        };
        check(n >= confirmed,
              "counter " + std::to_string(n) + " is behind the confirmed " + std::to_string(confirmed));
        if (n == 0) continue;
        check(store.getString("last") == std::to_string(n), "last = " + store.getString("last"));
        check(store.getBool("odd") == (n % 2 == 1), "odd");
        check(store.getFloat("half") == float(n % 1000) * 0.5f, "half");
        for (std::int64_t m = std::max<std::int64_t>(1, n - 7); m <= n; ++m)
            check(store.getString("slot_" + std::to_string(m % 8)) == "round " + std::to_string(m),
                  "slot_" + std::to_string(m % 8));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().string().find(".broken"), std::string::npos) << entry.path();
    EXPECT_TRUE(captured.logs.empty()) << captured.logs.front();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(killsInsideTheLoop, kKills / 2) << "most kills should land while the child is flushing";
    std::cout << "store crash test: " << kKills << " kills, " << killsInsideTheLoop
              << " during the write loop, last confirmed flush " << confirmed << ", " << valuesChecked
              << " values checked, " << failures << " failures\n";
}

}  // namespace
}  // namespace vx
