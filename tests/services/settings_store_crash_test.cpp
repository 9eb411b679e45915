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

// Starts the writer on `store`. The caller reads its reports from `reports` and then kills it.
pid_t startWriter(const std::filesystem::path& store, int& reports) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(VX_STORE_CRASH_CHILD, VX_STORE_CRASH_CHILD, store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    reports = fds[0];
    return pid;
}

// Kills the writer, collects what it reported (after `text`, read already) and gives the counter of its
// last returned flush (-1: none).
std::int64_t killAndCollect(pid_t pid, int reports, std::string text = {}) {
    kill(pid, SIGKILL);
    char buf[4096];
    for (ssize_t n; (n = read(reports, buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(reports);
    int status = 0;
    waitpid(pid, &status, 0);
    auto end = text.rfind('\n');
    if (end == std::string::npos) return -1;
    auto start = text.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return std::stoll(text.substr(start, end - start));
}

// How long the writer takes from its start to its first returned flush on this machine and build, so
// that the kill moments can spread over start-up and the write loop alike (sanitizer builds start slower).
std::chrono::microseconds timeToFirstFlush(const std::filesystem::path& store) {
    int reports = -1;
    auto begin = std::chrono::steady_clock::now();
    pid_t pid = startWriter(store, reports);
    char c = 0;
    while (read(reports, &c, 1) == 1 && c != '\n') {
    }
    auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    killAndCollect(pid, reports);
    return elapsed;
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
    // Kill moments spread over the child's start, its opening of the store and a run of flushes.
    timeToFirstFlush(file);  // creates the store; later starts open it
    const auto startup = timeToFirstFlush(file);
    std::uniform_int_distribution<long> delayMicros(0, 3 * startup.count() + 2000);

    std::int64_t confirmed = 0;  // highest counter whose flush returned in any run so far
    int killsInsideTheLoop = 0, valuesChecked = 0, failures = 0;
    test::Captured captured;
    for (int kill = 0; kill < kKills; ++kill) {
        int reports = -1;
        pid_t pid = startWriter(file, reports);
        ASSERT_GT(pid, 0);
        // Every other kill waits for the first returned flush, so that however slowly a busy machine
        // starts the child, half the kills land in its write loop.
        std::string early;
        if (kill % 2 == 1)
            for (char c = 0; c != '\n' && read(reports, &c, 1) == 1;) early += c;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        std::int64_t lastReported = killAndCollect(pid, reports, std::move(early));
        if (lastReported > 0) ++killsInsideTheLoop;
        confirmed = std::max(confirmed, lastReported);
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
    EXPECT_GT(killsInsideTheLoop, kKills / 4) << "too few kills landed while the child was flushing";
    std::cout << "store crash test: " << startup.count() << " us to the first flush, " << kKills << " kills, "
              << killsInsideTheLoop << " during the write loop, last confirmed flush " << confirmed << ", "
              << valuesChecked << " values checked, " << failures << " failures\n";
}

}  // namespace
}  // namespace vx
