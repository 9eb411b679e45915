// The host interface's trace, the test host and the hand-over of host callbacks to the main thread.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/base/trace.h"
#include "platform/host/host_activity.h"
#include "platform/host/host_callbacks.h"
#include "tests/support/test_host.h"

namespace {

// Both sinks hold a pointer to this object, so the destructor removes them while the vectors still
// exist. Whatever is logged or traced after a test then no longer writes into its destroyed lists.
struct Captured {
    std::vector<std::string> traces;
    std::vector<std::string> logs;

    Captured() {
        vx::setTraceSink([this](std::string_view kind, std::string_view details) {
            // Traces of other kinds are dropped, because the whole list is compared later and an
            // unrelated entry would break that comparison.
            if (kind == "host") traces.emplace_back(details);
        });
        vx::setLogSink([this](vx::LogLevel, std::string_view tag, std::string_view message) {
            logs.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    ~Captured() {
        vx::setTraceSink(nullptr);
        vx::setLogSink(nullptr);
    }
};

TEST(TracingHostActivity, EachCallReachesTheHostAndTracesItsResult) {
    auto inner = std::make_unique<game::TestHost>();
    // The reference is taken before the move. Moving the unique_ptr hands over ownership but
    // leaves the host at its address, so `host` stays usable for as long as `traced` keeps it
    // alive.
    game::TestHost& host = *inner;
    // Two answers are set to true and the other three answering calls are expected to be false, so
    // an answer that was not set counts as false.
    host.setAnswer("isConnected", true);
    host.setAnswer("showStartAppRewardAd", true);
    game::TracingHostActivity traced(std::move(inner));
    Captured captured;

    traced.showExitPop();
    EXPECT_TRUE(traced.isConnected());
    EXPECT_FALSE(traced.showApplovinFullAd());
    EXPECT_FALSE(traced.showStartAppFullAd());
    EXPECT_FALSE(traced.showApplovinRewardAd());
    EXPECT_TRUE(traced.showStartAppRewardAd());
    traced.appLovinBannerLoad();
    traced.appLovinBannerUnLoad();
    traced.startAppBannerLoad();
    traced.startAppBannerUnLoad();

    // A call without a result is traced with "-", the others with their answer. Comparing whole
    // lists also checks the order and that no call is traced twice.
    EXPECT_EQ(captured.traces,
              (std::vector<std::string>{
                  "showExitPop -", "isConnected true", "showApplovinFullAd false", "showStartAppFullAd false",
                  "showApplovinRewardAd false", "showStartAppRewardAd true", "appLovinBannerLoad -",
                  "appLovinBannerUnLoad -", "startAppBannerLoad -", "startAppBannerUnLoad -"}));
    // The inner host keeps its own record, which shows that the wrapper passes each call on and
    // does not merely trace it.
    EXPECT_EQ(host.calls(), (std::vector<std::string>{
                                "showExitPop", "isConnected", "showApplovinFullAd", "showStartAppFullAd",
                                "showApplovinRewardAd", "showStartAppRewardAd", "appLovinBannerLoad",
                                "appLovinBannerUnLoad", "startAppBannerLoad", "startAppBannerUnLoad"}));
}

TEST(TestHost, ReactionsRunInsideTheCallAndAnswersCanChange) {
    game::TestHost host;
    int loads = 0;
    // The reaction runs before the call returns, so two loads leave `loads` at 2 with no queue to
    // drain. Calls are counted without a reaction too: isConnected has none and still reaches 2.
    host.setReaction("appLovinBannerLoad", [&] { ++loads; });
    host.appLovinBannerLoad();
    host.appLovinBannerLoad();
    host.setAnswer("isConnected", true);
    EXPECT_TRUE(host.isConnected());
    host.setAnswer("isConnected", false);
    EXPECT_FALSE(host.isConnected());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(host.count("appLovinBannerLoad"), 2);
    EXPECT_EQ(host.count("isConnected"), 2);
}

// The handed-over callbacks append here while the test's own thread drains the queue, so the list
// needs no lock. The three getters leave no entry, which keeps them out of the compared lists.
class RecordingCallbacks final : public game::HostCallbacks {
  public:
    std::vector<std::string> calls;

    void volumeOn() override { calls.push_back("volumeOn"); }
    void volumeOff() override { calls.push_back("volumeOff"); }
    void saveShareCallback() override { calls.push_back("saveShareCallback"); }
    std::string initScaleVal() override { return "key"; }
    std::string initStartApp() override { return "123456789"; }
    bool isChildDirected() override { return false; }
    void resetviewscale(float heightPx) override {
        calls.push_back("resetviewscale " + std::to_string(heightPx));
    }
    void resetviewscale1() override { calls.push_back("resetviewscale1"); }
    void failedToLoadBanner() override { calls.push_back("failedToLoadBanner"); }
    void rewardAdSuccessCallback() override { calls.push_back("rewardAdSuccessCallback"); }
    void rewardAdFailedCallback() override { calls.push_back("rewardAdFailedCallback"); }
    void whenCloseFullAd() override { calls.push_back("whenCloseFullAd"); }
};

// Nine callbacks go in, but volumeOn and the first scale change are each replaced by a later one
// while they wait, so one drain acts on 9 - 2 = 7.
void fireHandedOverCallbacks() {
    using D = game::HostCallbackDispatcher;
    D::volumeOn();
    D::volumeOff();
    D::saveShareCallback();
    D::resetviewscale(120.0f);
    D::resetviewscale1();
    D::failedToLoadBanner();
    D::rewardAdSuccessCallback();
    D::rewardAdFailedCallback();
    D::whenCloseFullAd();
}

class Dispatcher : public testing::Test {
  protected:
    // Callbacks still waiting from earlier work are used up here, before a test registers its own
    // recorder.
    void SetUp() override { vx::mainThreadQueue().drain(); }
    void TearDown() override {
        // Unregistering comes before the drain, so a callback that is still queued cannot reach
        // the `callbacks` member, which is destroyed right after.
        game::setHostCallbacks(nullptr);
        vx::mainThreadQueue().drain();
    }
    RecordingCallbacks callbacks;
};

TEST_F(Dispatcher, CallbacksFromAnyThreadActInOrderWhenTheQueueIsDrained) {
    game::setHostCallbacks(&callbacks);
    // join() guarantees that all nine calls have been made. The list being empty afterwards means
    // they were queued and not run on the calling thread.
    std::thread(fireHandedOverCallbacks).join();
    EXPECT_TRUE(callbacks.calls.empty());

    // A later volume or scale change supersedes the one still waiting.
    vx::mainThreadQueue().drain();
    EXPECT_EQ(callbacks.calls, (std::vector<std::string>{"volumeOff", "saveShareCallback", "resetviewscale1",
                                                         "failedToLoadBanner", "rewardAdSuccessCallback",
                                                         "rewardAdFailedCallback", "whenCloseFullAd"}));
    EXPECT_EQ(game::HostCallbackDispatcher::initScaleVal(), "key");
    EXPECT_EQ(game::HostCallbackDispatcher::initStartApp(), "123456789");
}

TEST_F(Dispatcher, TheCallbacksRegisteredWhenTheQueueIsDrainedAreTheOnesThatAct) {
    // The callback is fired before anything is registered and still arrives, so the receiver is
    // looked up during the drain, not when the callback is fired.
    game::HostCallbackDispatcher::volumeOff();
    game::setHostCallbacks(&callbacks);
    vx::mainThreadQueue().drain();
    EXPECT_EQ(callbacks.calls, std::vector<std::string>{"volumeOff"});

    // This is the opposite order: a receiver exists when the callback is fired but is gone at the
    // drain. The list stays as it was and one log line takes the place of the call.
    game::HostCallbackDispatcher::volumeOn();
    game::setHostCallbacks(nullptr);
    Captured captured;
    vx::mainThreadQueue().drain();
    EXPECT_EQ(callbacks.calls, std::vector<std::string>{"volumeOff"});
    EXPECT_EQ(captured.logs.size(), 1u);
}

TEST_F(Dispatcher, WithNothingRegisteredEachCallbackLogsOneLineAndGettersAnswerEmpty) {
    Captured captured;
    fireHandedOverCallbacks();
    EXPECT_EQ(game::HostCallbackDispatcher::initScaleVal(), "");
    EXPECT_EQ(game::HostCallbackDispatcher::initStartApp(), "");
    EXPECT_TRUE(game::HostCallbackDispatcher::isChildDirected())
        << "without settings the players are children";
    vx::mainThreadQueue().drain();
    // Since 7 + 2 is already 9, isChildDirected answers its default without logging a line.
    ASSERT_EQ(captured.logs.size(), 9u);  // seven callbacks after the merge, two getters
    EXPECT_NE(captured.logs[2].find("resetviewscale1"), std::string::npos);
}

}  // namespace
