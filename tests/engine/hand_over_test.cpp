// Work handed to the main thread with a bound: superseding kinds merge, a flood is dropped and logged once.
#include "engine/base/hand_over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace vx {
namespace {

// Each test starts from an empty main-thread queue and a log sink that collects messages in logs.
// Tests post closures through a HandOver, and these run when the test itself drains the queue, so
// the test thread plays the main thread. Results are read from what the closures changed, from
// waiting() and from logs.
struct HandOverTest : ::testing::Test {
    std::vector<std::string> logs;
    HandOverTest() {
        mainThreadQueue().drain();
        setLogSink([this](LogLevel, std::string_view, std::string_view m) { logs.emplace_back(m); });
    }
    // The sink captures this, so it must be taken down before the fixture goes away.
    ~HandOverTest() override { setLogSink(nullptr); }
};

TEST_F(HandOverTest, ANewerTaskOfAKindReplacesTheWaitingOneAndTakesItsTurnLast) {
    HandOver handOver("callbacks", 8);
    std::string ran;
    constexpr int kScale = 1;
    handOver.post([&] { ran += "scale 90,"; }, kScale);
    handOver.post([&] { ran += "banner failed,"; });
    handOver.post([&] { ran += "scale 1,"; }, kScale);
    handOver.post([&] { ran += "closed,"; });
    // Four posts leave three waiting, because the second scale task took the place of the first;
    // the two posted without a kind both stay.
    EXPECT_EQ(handOver.waiting(), 3u);
    EXPECT_EQ(ran, "") << "nothing runs before the main thread drains";
    mainThreadQueue().drain();
    EXPECT_EQ(ran, "banner failed,scale 1,closed,");
    EXPECT_TRUE(mainThreadQueue().empty());
    EXPECT_TRUE(logs.empty());
}

TEST_F(HandOverTest, AFloodFromManyThreadsIsBoundedAndItsDropsLoggedOncePerDrain) {
    HandOver handOver("callbacks", 64);
    std::atomic<int> posted{0}, ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                if (handOver.post([&] { ++ran; })) ++posted;
        });
    // The main thread's frames meanwhile.
    const int drains = 200;
    for (int frame = 0; frame < drains; ++frame) {
        mainThreadQueue().drain();
        EXPECT_LE(handOver.waiting(), 64u);
    }
    for (auto& thread : threads) thread.join();
    mainThreadQueue().drain();
    // Every post that returned true ran exactly once, and refused ones never ran; the drain after
    // the joins picks up the tail.
    EXPECT_EQ(ran.load(), posted.load());
    EXPECT_LT(posted.load(), 80000) << "a flood this fast must overflow 64 places";
    ASSERT_FALSE(logs.empty());
    // At most one line for each of the 200 frame drains and the final one, so 201.
    EXPECT_LE(logs.size(), std::size_t(drains + 1));
    EXPECT_NE(logs[0].find("callbacks: "), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("dropped"), std::string::npos) << logs[0];

    logs.clear();
    handOver.post([&] { ++ran; });
    mainThreadQueue().drain();
    EXPECT_TRUE(logs.empty()) << "a drain without drops says nothing";
}

}  // namespace
}  // namespace vx
