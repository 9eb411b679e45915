// The ad mediation against a real HTTP server on 127.0.0.1, a real settings store in a temporary folder, the
// test host, the test ad kit and a wall clock the test moves by hand.

#include "game/bridge/ad_network.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/director.h"
#include "engine/scene/node.h"
#include "engine/services/http_client.h"
#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/shell/globals.h"
#include "tests/support/local_server.h"
#include "tests/support/test_ad_kit.h"
#include "tests/support/test_host.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// What the mediation falls back to when the store holds no sequence. The order counts, because the
// lists are compared element by element and the tests on showing ads rely on UNITY coming before
// APPLOVIN and STARTAPP.
const Strings kDefaultBanner{"APPLOVIN", "STARTAPP"};
const Strings kDefaultInterstitial{"UNITY", "APPLOVIN", "STARTAPP"};
const Strings kDefaultReward{"UNITY", "APPLOVIN", "STARTAPP"};
constexpr const char* kNoServer = "http://127.0.0.1:1";  // nothing listens there: a start without network

// The configuration server: answers POST /advertisement/ads/list with what the test set.
class ConfigServer {
  public:
    ConfigServer() {
        // The handler runs on the server's thread, so it shares the members with the test under
        // the mutex. The request is recorded before the reply goes out, so a client that has its
        // reply can rely on requests() holding it.
        server_.Post("/advertisement/ads/list",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         std::lock_guard lock(mutex_);
                         requests_.push_back(request);
                         response.status = status_;
                         response.set_content(body_, "application/json");
                     });
        // Bound before the thread starts, so a request made at once waits in the backlog.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, hence a thread of its own. port_
        // is set before the thread exists and not changed after, so address() reads it without the
        // lock.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The thread is ended here, before the members go: destroying a std::thread that is still
    // joinable would terminate the program.
    ~ConfigServer() { vx::test::stopListening(server_, thread_); }

    // Sets the reply for every request from now on, until the next call. A test calls it before
    // start(), which sends the request.
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Returns a copy made under the lock, so the test can read it while the server thread may
    // still append.
    std::vector<httplib::Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    std::mutex mutex_;
    std::vector<httplib::Request> requests_;
    int status_ = 200;
    std::string body_;
    int port_ = 0;
    std::thread thread_;
};

// Records each message as "title | text" instead of showing it, so a test can check both the
// wording and how often a box came up. Questions are answered with no.
class CountingBox final : public vx::MessageBox {
  public:
    Strings shown;

  protected:
    void display(std::string_view title, std::string_view text) override {
        shown.push_back(std::string(title) + " | " + std::string(text));
    }
    bool ask(std::string_view, std::string_view) override { return false; }
};

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp() replaces the six X characters inside the string it is given, so the pattern
        // has to be a writable string that lives through the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-ads-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code does not throw when something cannot be removed, which
        // matters in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Wires one mediation to a local server, a fresh store and recording helpers. The settings the
// mediation reads and writes are partly globals (AD_SHOW_COUNTER and the three sequences), so a
// test can inspect them directly or assign a sequence between two calls.
class AdNetworkTest : public ::testing::Test {
  protected:
    // The members below are already built when this body runs, so the store can be used here. Both
    // sinks capture this fixture and have to be taken away again in the destructor.
    AdNetworkTest() {
        // Lines with another tag are dropped, so a test can compare the whole list. Whatever is
        // not at debug level counts as a problem.
        vx::setLogSink([this](vx::LogLevel level, std::string_view tag, std::string_view message) {
            if (tag != "AdNetwork") return;
            (level == vx::LogLevel::Debug ? debugLines : problems).emplace_back(message);
        });
        vx::setTraceSink([this](std::string_view kind, std::string_view details) {
            if (kind == "store") storeWrites.emplace_back(details);
        });
        vx::director().reset();
        // Banner heights are measured against these 1080 pixels: a banner of 100 leaves 1 -
        // 100/1080 = 0.9074 of the height to the scene.
        vx::director().setWindowSize({1920, 1080});
        CurscreenSize = {1920, 1080};
        scene = vx::make<vx::Scene>();
        vx::director().runWithScene(scene);
        store.setFloat("AdScaleRatio", 1.0f);  // as start-up leaves it
        store.flush();
    }
    ~AdNetworkTest() override {
        // The mediation goes first, while the store, client, host and kit it was given still
        // exist. The sinks go after it, so lines logged during its destruction still have
        // somewhere to land.
        network.reset();
        vx::director().reset();
        vx::setLogSink(nullptr);
        vx::setTraceSink(nullptr);
    }

    // Makes the mediation against `address` and waits until its configuration reply has been handled.
    AdNetwork& start(const std::string& address) {
        AdNetworkSetup setup;
        setup.host = &host;
        setup.kit = &kit;
        setup.serverAddress = address;
        setup.packageId = "com.vexlora.kids";
        setup.offerReview = [this] { ++reviewOffers; };
        // The lambda reads the fixture's clock at each call, so "clock += 5" in a test is seen by
        // the mediation at once, without waiting.
        setup.wallClock = [this] { return clock; };
        // The new mediation is constructed before the assignment destroys the one held. Tests that
        // want one to end before the next begins call network.reset() first.
        network = std::make_unique<AdNetwork>(setup);
        // Real sockets: wait for the transfer, with a generous bound that only guards against a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Completed transfers are handed out by deliverCompleted(), so the loop calls it itself.
        // The short sleep leaves the server thread time to answer.
        while (!http.idle() && std::chrono::steady_clock::now() < giveUp) {
            http.deliverCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(http.idle()) << "the configuration reply never arrived";
        return *network;
    }
    AdNetwork& startWithoutNetwork() { return start(kNoServer); }

    // Reads a sequence back from the store's own layout: NAME_counter holds the length and the
    // entries are numbered from 1. The default interstitials are a counter of 3 with
    // intertialAdSequence_1 = UNITY up to intertialAdSequence_3 = STARTAPP. A counter of 0 gives
    // an empty list.
    Strings storedSequence(const std::string& name) {
        Strings entries;
        for (std::int64_t n = 1; n <= store.getInteger(name + "_counter"); ++n)
            entries.push_back(store.getString(name + "_" + std::to_string(n)));
        return entries;
    }

    // Empties the records only. The stored settings, the clock and the shown boxes stay, so a test
    // that counts boxes a second time clears box.shown itself.
    void clearRecords() {
        host.clearCalls();
        kit.clearCalls();
        debugLines.clear();
        problems.clear();
        storeWrites.clear();
    }

    ConfigServer server;  // outlives the client, which closes its kept-alive connection first
    TempFolder folder;
    // Declared after the folder, so it is destroyed before the folder and its file are removed.
    vx::SettingsStore store{folder.path() / "settings.sqlite"};
    vx::HttpClient http;
    CountingBox box;
    // Holds pointers to the store, client and box, so it comes after them and is destroyed before
    // them.
    vx::ScopedServices services{{.store = &store, .http = &http, .box = &box}};
    TestHost host;
    TestAdKit kit;
    // Seconds, moved only by the tests. They look at differences, so the starting value itself
    // does not matter.
    std::int64_t clock = 1'700'000'000;
    int reviewOffers = 0;
    std::shared_ptr<vx::Scene> scene;
    // Declared after everything it points to, so it would also be the first of these to go without
    // the explicit reset.
    std::unique_ptr<AdNetwork> network;

    Strings debugLines;   // the mediation's debug lines
    Strings problems;     // its warnings and errors
    Strings storeWrites;  // "key value" of every store write
};

// --- configuration ---

TEST_F(AdNetworkTest, FirstStartWithoutNetworkStoresTheDefaults) {
    startWithoutNetwork();

    EXPECT_EQ(AD_SHOW_COUNTER, 35);
    EXPECT_EQ(store.getInteger("AD_SHOW_COUNTER"), 35);
    EXPECT_EQ(storedSequence("bannerAdSequence"), kDefaultBanner);
    EXPECT_EQ(storedSequence("intertialAdSequence"), kDefaultInterstitial);
    EXPECT_EQ(storedSequence("rewardAdSequence"), kDefaultReward);
    EXPECT_EQ(bannerAdSequence, kDefaultBanner);
    EXPECT_EQ(intertialAdSequence, kDefaultInterstitial);
    EXPECT_EQ(rewardAdSequence, kDefaultReward);
    // Compared whole and in order. After a failed request the banner and interstitial sequences
    // are listed but the reward sequence is not; the list after "Succeeded" in the next test does
    // include it. The spelling "Intertial" is part of the logged text and of the store keys.
    EXPECT_EQ(debugLines, (Strings{"Get Ad Values Call", "Failed", "Banner Ad Sequence 0 : APPLOVIN",
                                   "Banner Ad Sequence 1 : STARTAPP", "Intertial Ad Sequence 0 : UNITY",
                                   "Intertial Ad Sequence 1 : APPLOVIN", "Intertial Ad Sequence 2 : STARTAPP",
                                   "AdCounter : 35"}));
    EXPECT_EQ(problems.size(), 1u) << "the missing reply is reported once";
}

TEST_F(AdNetworkTest, ReplyIsStoredAndReadAtTheNextStart) {
    // Only the timer and one sequence are given. The timer is text and becomes the number 60; of
    // each sequence element only "ad_name" ends up in the list.
    server.answer(200, R"({"status": 1, "message": "ok", "ads": {"id": "7", "adTimer": "60",
                           "intertialAdSequence": [{"ad_name": "ADMOB", "ad_id": "ca-app-1"}]}})");
    start(server.address());

    // The request: one POST carrying only the platform and the package identifier as a form.
    const auto requests = server.requests();
    // An ASSERT, since the next checks index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "platform=Android&package_name=com.vexlora.kids");
    EXPECT_EQ(requests[0].get_header_value("Content-Type"), "application/x-www-form-urlencoded");

    EXPECT_EQ(AD_SHOW_COUNTER, 60);
    EXPECT_EQ(store.getInteger("AD_SHOW_COUNTER"), 60);
    EXPECT_EQ(intertialAdSequence, Strings{"ADMOB"});
    EXPECT_EQ(storedSequence("intertialAdSequence"), Strings{"ADMOB"});
    EXPECT_EQ(bannerAdSequence, kDefaultBanner);
    EXPECT_EQ(rewardAdSequence, kDefaultReward);
    // The sequences without an array in the reply have their counters written again.
    for (const char* write : {"bannerAdSequence_counter 2", "rewardAdSequence_counter 3"})
        EXPECT_EQ(std::count(storeWrites.begin(), storeWrites.end(), write), 2)
            << write;  // at creation and now
    EXPECT_EQ(debugLines, (Strings{"Get Ad Values Call", "Succeeded", "Banner Ad Sequence 0 : APPLOVIN",
                                   "Banner Ad Sequence 1 : STARTAPP", "Intertial Ad Sequence 0 : ADMOB",
                                   "Reward Ad Sequence 0 : UNITY", "Reward Ad Sequence 1 : APPLOVIN",
                                   "Reward Ad Sequence 2 : STARTAPP", "AdCounter : 60"}));

    network.reset();
    // A second start on the same store whose request fails. The values expected are those of the
    // earlier reply, not the defaults of 35 and UNITY first.
    startWithoutNetwork();
    EXPECT_EQ(AD_SHOW_COUNTER, 60);
    EXPECT_EQ(intertialAdSequence, Strings{"ADMOB"});
    EXPECT_EQ(bannerAdSequence, kDefaultBanner);
}

// The timer and both lists are what must stand after the start, in the globals and in the store
// alike. A timer of -1 is expected where "adTimer" cannot be used. The interstitial list comes
// before the banner list, which matters for the unnamed initialisers of the rows.
struct MemberCase {
    const char* name;
    const char* ads;  // the "ads" object of a 200 reply
    int timer;
    Strings interstitial;
    Strings banner;
};

// Every reply here is well-formed and has an "ads" object, so it is accepted as a whole and only
// single members are in question. One bad member must not cost the others: the row with a sequence
// that is no array still stores its timer of 5.
TEST_F(AdNetworkTest, MembersAreReadByTypeAndAMismatchCountsAsMissing) {
    const Strings notSet{"ad_name Not Set"};
    // The timer must be a string of digits that fits 32 bits. 4294967356 is 2^32 + 60 and would
    // pass for 60 if it were cut to 32 bits; twelve digits with leading zeros are fine and give
    // 45. An empty array is a value, so it leaves the banner list empty instead of bringing the
    // defaults back, and an element without a usable name keeps its place as "ad_name Not Set".
    const MemberCase cases[] = {
        {"timer as a number", R"({"adTimer": 60})", -1, kDefaultInterstitial, kDefaultBanner},
        {"timer with a letter", R"({"adTimer": "6O"})", -1, kDefaultInterstitial, kDefaultBanner},
        {"timer empty", R"({"adTimer": ""})", -1, kDefaultInterstitial, kDefaultBanner},
        {"timer signed", R"({"adTimer": "-5"})", -1, kDefaultInterstitial, kDefaultBanner},
        {"timer beyond 32 bits", R"({"adTimer": "4294967356"})", -1, kDefaultInterstitial, kDefaultBanner},
        {"timer with leading zeros", R"({"adTimer": "000000000045"})", 45, kDefaultInterstitial,
         kDefaultBanner},
        {"sequence not an array", R"({"adTimer": "5", "intertialAdSequence": {"ad_name": "ADMOB"}})", 5,
         kDefaultInterstitial, kDefaultBanner},
        {"empty sequence", R"({"adTimer": "5", "bannerAdSequence": []})", 5, kDefaultInterstitial, {}},
        {"elements of the wrong kind",
         R"({"adTimer": "5", "intertialAdSequence": ["ADMOB", {"ad_name": 3}, {}]})",
         5,
         {"ad_name Not Set", "ad_name Not Set", "ad_name Not Set"},
         kDefaultBanner},
        {"banner order",
         R"({"adTimer": "5", "bannerAdSequence": [{"ad_name": "ADMOB"}, {"ad_name": "UNITY"}]})",
         5,
         kDefaultInterstitial,
         {"ADMOB", "UNITY"}},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back what the previous row stored. With a counter of 0 the start fills in the
        // defaults again, which is what the rows with a missing sequence expect. No row sends a
        // reward sequence, so its counter is left alone.
        store.setInteger("AD_SHOW_COUNTER", 0);
        for (const char* counter : {"bannerAdSequence_counter", "intertialAdSequence_counter"})
            store.setInteger(counter, 0);
        store.flush();
        server.answer(200, std::string(R"({"ads": )") + c.ads + "}");
        start(server.address());

        EXPECT_EQ(AD_SHOW_COUNTER, c.timer);
        EXPECT_EQ(store.getInteger("AD_SHOW_COUNTER"), c.timer);
        EXPECT_EQ(intertialAdSequence, c.interstitial);
        EXPECT_EQ(storedSequence("intertialAdSequence"), c.interstitial);
        EXPECT_EQ(bannerAdSequence, c.banner);
        EXPECT_EQ(storedSequence("bannerAdSequence"), c.banner);
        network.reset();
    }
}

// Beyond any real configuration (too many entries, a name too long or holding control bytes) a sequence
// is refused with one line and stays as it was; the rest of the reply is stored as usual.
TEST_F(AdNetworkTest, ASequenceBeyondAnyConfigurationIsRefusedWithOneLine) {
    // Builds a JSON array of equal entries: two of UNITY give [{"ad_name": "UNITY"}, {"ad_name":
    // "UNITY"}]. The name is pasted in as it is, so it must not need JSON escaping.
    const auto entries = [](std::size_t count, const std::string& name) {
        std::string array = "[";
        for (std::size_t i = 0; i < count; ++i)
            array += std::string(i ? ", " : "") + R"({"ad_name": ")" + name + "\"}";
        return array + "]";
    };
    struct Case {
        const char* name;
        std::string interstitial;  // the reply's array
        std::string refused;       // why
    };
    const Case cases[] = {
        {"2500 entries", entries(2500, "UNITY"), "2500 entries, more than 16"},
        {"17 entries", entries(17, "UNITY"), "17 entries, more than 16"},
        {"a long name", R"([{"ad_name": "ADMOB"}, {"ad_name": ")" + std::string(20000, 'A') + "\"}]",
         "entry 2 has a name of 20000 bytes, more than 32"},
        {"an embedded NUL", R"([{"ad_name": "AD\u0000"}])",
         "entry 1 has a name with control bytes, 'AD\\x00'"},
        {"a line break", R"([{"ad_name": "UNITY\n"}])",
         "entry 1 has a name with control bytes, 'UNITY\\x0a'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plants a sequence that differs from both the default and the reply, so that keeping it
        // cannot be confused with falling back or with storing part of the reply.
        store.setInteger("intertialAdSequence_counter", 1);
        store.setString("intertialAdSequence_1", "STARTAPP");
        store.flush();
        // The timer and banner in the same reply are good, which shows that the refusal covers one
        // sequence and not the whole configuration.
        server.answer(200, R"({"ads": {"adTimer": "40", "bannerAdSequence": [{"ad_name": "ADMOB"}],
                                       "intertialAdSequence": )" +
                               c.interstitial + "}}");
        clearRecords();
        start(server.address());

        // Comparing the whole list also proves that no second line was logged, even for 2500
        // entries.
        EXPECT_EQ(problems, Strings{"configuration \"intertialAdSequence\" refused (" + c.refused +
                                    "); the stored sequence stays in use"});
        EXPECT_EQ(intertialAdSequence, Strings{"STARTAPP"});
        EXPECT_EQ(storedSequence("intertialAdSequence"), Strings{"STARTAPP"});
        EXPECT_EQ(bannerAdSequence, Strings{"ADMOB"});
        EXPECT_EQ(storedSequence("bannerAdSequence"), Strings{"ADMOB"});
        EXPECT_EQ(AD_SHOW_COUNTER, 40);
        network.reset();
    }

    // The most a configuration may hold is stored as any other.
    const std::string longest(32, 'A');
    // Both limits at once: 16 entries of 32 bytes each must be accepted, so the comparisons are
    // "more than" and not "at least".
    server.answer(200, R"({"ads": {"intertialAdSequence": )" + entries(16, longest) + "}}");
    clearRecords();
    start(server.address());
    EXPECT_EQ(problems, Strings{});
    EXPECT_EQ(storedSequence("intertialAdSequence"), Strings(16, longest));
    network.reset();

    // A store holding more, from a reply before these bounds, is not read entry by entry at every start.
    store.setInteger("rewardAdSequence_counter", 2500);
    store.flush();
    clearRecords();
    startWithoutNetwork();
    EXPECT_EQ(rewardAdSequence, kDefaultReward);
    EXPECT_EQ(storedSequence("rewardAdSequence"), kDefaultReward);
    // The failed request adds a problem line of its own, so only the lines about the 2500 entries
    // are counted.
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.find("2500 entries") != p.npos; }),
              1);
}

struct UnusableReply {
    const char* name;
    int status;
    std::string body;
};

// Here the reply is rejected as a whole, unlike a single bad member: not even the timer is
// touched, where a usable reply with a bad timer stores -1.
TEST_F(AdNetworkTest, AnUnusableReplyChangesNothing) {
    const std::string good = R"({"ads": {"adTimer": "60", "bannerAdSequence": [{"ad_name": "ADMOB"}]}})";
    // The two error statuses carry a good body, so the status alone must be enough to reject. The
    // oversized row is valid JSON with a valid timer, so only its size of over 100 KiB speaks
    // against it. The 20000 nested brackets would take a parser that recurses without a limit very
    // deep into the stack.
    const UnusableReply cases[] = {
        {"not JSON", 200, "<html>busy</html>"},
        {"truncated", 200, good.substr(0, good.size() / 2)},
        {"no ads", 200, R"({"status": 1, "message": "ok"})"},
        {"ads not an object", 200, R"({"ads": [{"adTimer": "60"}]})"},
        {"not an object", 200, R"([{"ads": {"adTimer": "60"}}])"},
        {"null", 200, "null"},
        {"broken UTF-8", 200, "{\"ads\": {\"adTimer\": \"\xff\xfe\"}}"},
        {"deeply nested", 200, "{\"ads\": " + std::string(20000, '[') + std::string(20000, ']') + "}"},
        {"oversized", 200, R"({"ads": {"adTimer": "60", "pad": ")" + std::string(100 * 1024, 'x') + "\"}}"},
        {"empty", 200, ""},
        {"server error", 500, good},
        {"not found", 404, good},
    };
    // A configuration from an earlier start that differs from the defaults everywhere.
    store.setInteger("AD_SHOW_COUNTER", 50);
    // These values also differ from those in the good body (60 and ADMOB), so a reply that was
    // wrongly taken in would show.
    for (const char* name : {"bannerAdSequence", "intertialAdSequence", "rewardAdSequence"}) {
        store.setInteger(std::string(name) + "_counter", 1);
        store.setString(std::string(name) + "_1", "STARTAPP");
    }
    store.flush();
    for (const UnusableReply& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come after the writes above, which the trace records too; otherwise the check for
        // no store writes would see them.
        clearRecords();
        server.answer(c.status, c.body);
        start(server.address());

        // A usable reply writes even the counters of sequences it does not mention, so an empty
        // list shows that the storing step was not reached. It also shows that a start with stored
        // values writes no defaults over them.
        EXPECT_EQ(storeWrites, Strings{}) << "nothing is written";
        EXPECT_EQ(AD_SHOW_COUNTER, 50);
        for (const auto* sequence : {&bannerAdSequence, &intertialAdSequence, &rewardAdSequence})
            EXPECT_EQ(*sequence, Strings{"STARTAPP"});
        EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "Failed"), debugLines.end());
        EXPECT_EQ(problems.size(), 1u) << "one line says why";
        network.reset();
    }
}

TEST_F(AdNetworkTest, PlainHttpIsRefusedUnlessTheServerIsThisMachine) {
    const std::pair<const char*, bool> addresses[] = {
        {"https://ads.vexlora.example", true},
        {"http://127.0.0.1:8765", true},
        {"http://127.8.9.10", true},
        {"http://localhost:8765/", true},
        {"http://[::1]:8765", true},
        {"http://ads.vexlora.example", false},
        {"http://10.0.0.2:8765", false},
        {"http://127.0.0.1@ads.vexlora.example", false},
        {"http://ads.vexlora.example@127.0.0.1", false},
        {"http://127.0.0.1.example", false},
        {"ftp://127.0.0.1", false},
        {"", false},
    };
    for (const auto& [address, allowed] : addresses)
        EXPECT_EQ(isAllowedAdServerAddress(address), allowed) << address;

    // The refused address gets one line and no request; the stored values stay in use.
    startWithoutNetwork();
    // The first start has logged its own failed request, which must not be counted with the
    // refusal.
    clearRecords();
    start("http://ads.vexlora.example");
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(intertialAdSequence, kDefaultInterstitial);
}

TEST_F(AdNetworkTest, WithoutAHostOrAKitThereAreNoAdsAndTheGameRunsOn) {
    AdNetworkSetup bare;
    bare.serverAddress = kNoServer;
    // Built directly and not through start(), so the client is not pumped and the count of
    // problems covers the missing host and kit alone.
    AdNetwork ads(bare);
    EXPECT_EQ(problems.size(), 2u) << "one line for each missing part";
    ads.initPlugins();
    ads.loadPlugins();
    ads.showFullAd();
    ads.showRewardAd();
    // The reward request is the one a player waits for, so it is answered with the box; the other
    // calls pass in silence.
    EXPECT_EQ(box.shown.size(), 1u);
    EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 1.0f);
}

// --- interstitials ---

TEST_F(AdNetworkTest, InterstitialsWaitTheConfiguredSecondsFromTheLastClose) {
    AdNetwork& ads = startWithoutNetwork();
    // UNITY comes first in the default sequence but has no video ready in the test kit, so the
    // attempt moves on to AppLovin.
    host.setAnswer("showApplovinFullAd", true);

    ads.showFullAd();  // the first opportunity passes the gate
    EXPECT_EQ(host.count("showApplovinFullAd"), 1);
    EXPECT_EQ(ads.lastInterstitialTime(), clock);

    // The ad shows at T and closes at T+5. The next attempts come at T+25, 20 s after the close,
    // and at T+39, 34 s after it. Measured from the showing, the last would already be 39 s and
    // pass the 35 s gate, so the close must have restarted the wait.
    clock += 5;
    ads.whenCloseFullAd();
    const int counted = ads.interstitialCallCount();
    clock += 20;
    debugLines.clear();
    ads.showFullAd();
    EXPECT_EQ(debugLines, Strings{"Time Diffrent : 20"});
    clock += 14;  // 34 s after the close
    ads.showFullAd();
    EXPECT_EQ(host.count("showApplovinFullAd"), 1) << "too early: nothing happens";
    EXPECT_EQ(ads.interstitialCallCount(), counted) << "and the opportunity is not counted";

    // Exactly the configured 35 seconds are enough.
    clock += 1;  // 35 s
    ads.showFullAd();
    EXPECT_EQ(host.count("showApplovinFullAd"), 2);
    EXPECT_EQ(ads.interstitialCallCount(), counted + 1);

    // Every way an interstitial closes restarts the wait.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"host", [&] { ads.whenCloseFullAd(); }},
        {"AdMob", [&] { ads.onAdMobAdDismissed("gameover"); }},
        {"Unity Ads", [&] { ads.onUnityAdsFinished("video", UnityAdsFinish::Skipped); }},
    };
    for (const auto& [who, close] : closers) {
        // The clock moves before each close, so a time left over from the closer before cannot
        // pass for the new one.
        clock += 100;
        close();
        EXPECT_EQ(ads.lastInterstitialTime(), clock) << who;
    }
}

// The clock moves 100 s each time, so the 35 s gate lets every opportunity through and each is
// counted although no ad is shown. The offer comes at the 4th and then ten later, at the 14th.
TEST_F(AdNetworkTest, EveryTenthCountedOpportunityOffersTheRatingInstead) {
    AdNetwork& ads = startWithoutNetwork();  // no network has an ad
    std::vector<int> offeredAt;
    for (int opportunity = 1; opportunity <= 14; ++opportunity) {
        clock += 100;
        const int offersBefore = reviewOffers;
        const int triesBefore = kit.count("unity.isReady video");
        ads.showFullAd();
        const bool offered = reviewOffers > offersBefore;
        if (offered) offeredAt.push_back(opportunity);
        // UNITY heads the sequence, so asking it for a video is the sign that the networks were
        // tried. An opportunity does one or the other: it offers the rating or tries the networks.
        EXPECT_EQ(kit.count("unity.isReady video") > triesBefore, !offered) << "opportunity " << opportunity;
    }
    EXPECT_EQ(offeredAt, (std::vector<int>{4, 14}));

    // A player who has rated is never asked again; the count runs on past ten.
    store.setInteger("isReviewCancle", 1);
    store.flush();
    // These are the 15th to the 26th opportunity. The next offer would fall on the 24th, so twelve
    // are enough to show that it no longer comes.
    for (int opportunity = 1; opportunity <= 12; ++opportunity) {
        clock += 100;
        ads.showFullAd();
    }
    EXPECT_EQ(reviewOffers, 2);
    EXPECT_GT(ads.interstitialCallCount(), 10);
}

// The calls are compared exactly, so a network that was asked but should not have been fails the
// row too. "shown" tells whether the time of the last interstitial must move.
struct SequenceCase {
    const char* name;
    Strings sequence;
    bool appLovinShows, adMobHasAd;
    Strings hostCalls, kitCalls;
    bool shown;
};

TEST_F(AdNetworkTest, NetworksAreTriedInOrderUntilOneShowsOrANameIsUnknown) {
    // An unknown name ends the attempt instead of being skipped: after FACEBOOK the kit is not
    // asked for UNITY. Lower-case "unity" is unknown in the same way, so AppLovin is not reached
    // although it would show.
    const SequenceCase cases[] = {
        {"unknown name stops",
         {"STARTAPP", "FACEBOOK", "UNITY"},
         false,
         false,
         {"showStartAppFullAd"},
         {},
         false},
        {"falls through to AppLovin",
         {"UNITY", "ADMOB", "APPLOVIN", "STARTAPP"},
         true,
         false,
         {"showApplovinFullAd"},
         {"unity.isReady video", "admob.isAvailable gameover"},
         true},
        {"AdMob shows",
         {"ADMOB", "APPLOVIN"},
         false,
         true,
         {},
         {"admob.isAvailable gameover", "admob.show gameover"},
         true},
        {"names are upper case", {"unity", "APPLOVIN"}, true, false, {}, {}, false},
        {"used up", {"STARTAPP"}, false, false, {"showStartAppFullAd"}, {}, false},
    };
    // The fourth row would otherwise fall on the turn that offers the rating, and no network would
    // be called.
    store.setInteger("isReviewCancle", 1);  // no rate-us turn among the rows
    store.flush();
    AdNetwork& ads = startWithoutNetwork();
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The global is read at each attempt, so assigning it here takes effect without a new
        // start.
        intertialAdSequence = c.sequence;
        host.setAnswer("showApplovinFullAd", c.appLovinShows);
        // Set in every row, also to false, because the kit keeps the value from the row before.
        kit.admob.available["gameover"] = c.adMobHasAd;
        clock += 1000;
        const std::int64_t before = ads.lastInterstitialTime();
        clearRecords();
        ads.showFullAd();
        EXPECT_EQ(host.calls(), c.hostCalls);
        EXPECT_EQ(kit.calls(), c.kitCalls);
        // A failed attempt leaves the time as it was, so it does not delay the next opportunity.
        EXPECT_EQ(ads.lastInterstitialTime(), c.shown ? clock : before);
    }
}

// --- banners ---

TEST_F(AdNetworkTest, AdMobBannerSqueezesTheRunningSceneAndKeepsTheSlot) {
    AdNetwork& ads = startWithoutNetwork();
    // Assigned after the start, which has just filled the global from the store, and before
    // loadPlugins(), which begins with the first name.
    bannerAdSequence = {"ADMOB", "APPLOVIN"};
    kit.admob.available["home"] = true;
    kit.admob.bannerHeight = 100;
    clearRecords();

    ads.loadPlugins();
    // The order is part of the check: the listeners are set before the first preload, so no result
    // can arrive unheard, and the height is asked for only after the banner is shown. The space at
    // the end of the last record belongs to it.
    EXPECT_EQ(kit.calls(), (Strings{"admob.setListener", "unity.setListener", "admob.preload gameover",
                                    "admob.preload home", "admob.preload rewarded", "admob.isAvailable home",
                                    "admob.show home", "admob.bannerHeightPx "}));
    EXPECT_EQ(host.calls(), (Strings{"startAppBannerUnLoad", "appLovinBannerUnLoad"}));
    const float ratio = 1.0f - 100.0f / 1080.0f;
    EXPECT_NEAR(store.getFloat("AdScaleRatio"), 0.9074f, 1e-4);
    // The first line gives the stored ratio on entry, the second the new one, 980/1080 = 0.907407.
    // The "= 1" marks the squeeze; the removal of a host banner logs "= 2".
    EXPECT_EQ(debugLines,
              (Strings{"Call Reset Scale Retio 1.000000", "Call Reset Scale Retio 0.907407 = 1"}));

    vx::director().advance(0.5);
    EXPECT_GT(scene->scaleY(), ratio + 0.01f) << "the squeeze takes a second";
    vx::director().advance(0.5);
    // Only the height gives way to the banner; the width stays.
    EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->scaleY(), ratio);

    // A host banner reported while AdMob holds the slot is removed; the scale stays.
    clearRecords();
    // Taken as a banner of its own, 150 pixels would give 1 - 150/1080 = 0.8611. The scale is
    // expected to stay at 0.9074, and both host banners are unloaded.
    ads.resetviewscale(150);
    EXPECT_EQ(host.calls(), (Strings{"startAppBannerUnLoad", "appLovinBannerUnLoad"}));
    // The removal of a host banner must not restore the full height either, as the AdMob banner is
    // still there.
    ads.resetviewscale1();
    vx::director().advance(1.0);
    EXPECT_EQ(host.calls().size(), 2u);
    EXPECT_FLOAT_EQ(scene->scaleY(), ratio);
    EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), ratio);
}

TEST_F(AdNetworkTest, BannerWaitsForEachNetworkInTurn) {
    AdNetwork& ads = startWithoutNetwork();
    bannerAdSequence = {"ADMOB", "APPLOVIN", "STARTAPP"};
    // No AdMob banner is available yet, so the mediation waits at ADMOB and calls no other network
    // until it hears that the load failed.
    ads.loadPlugins();
    // The kit reports to the mediation itself, so the test can play the kit's part by calling
    // these methods directly.
    ASSERT_EQ(kit.admob.listener, &ads);
    EXPECT_EQ(kit.count("admob.show home"), 0);

    ads.onAdMobAdFailedToLoad("gameover", "no fill");  // not the banner: nothing moves
    EXPECT_EQ(host.calls(), Strings{});
    ads.onAdMobAdFailedToLoad("home", "no fill");
    EXPECT_EQ(host.calls(), Strings{"appLovinBannerLoad"});
    ads.onAdMobAdReceived("home");  // no longer waited for
    EXPECT_EQ(kit.count("admob.show home"), 0);
    // The host's report of a failed banner. The first moves the wait from AppLovin to StartApp;
    // the second finds the end of the sequence, which does not start again by itself.
    ads.failedToLoadBanner();
    ads.failedToLoadBanner();  // the sequence is used up
    EXPECT_EQ(host.calls(), (Strings{"appLovinBannerLoad", "startAppBannerLoad"}));

    // The AdMob banner that loads while waited for is shown.
    kit.admob.bannerHeight = 100;
    // Begins the sequence anew at ADMOB, so the same report that was ignored above now counts.
    ads.showBannerAds();
    ads.onAdMobAdReceived("home");
    EXPECT_EQ(kit.count("admob.show home"), 1);
    EXPECT_NEAR(store.getFloat("AdScaleRatio"), 0.9074f, 1e-4);
}

TEST_F(AdNetworkTest, HostBannerHeightSqueezesAndItsRemovalRestores) {
    AdNetwork& ads = startWithoutNetwork();
    ads.loadPlugins();
    EXPECT_EQ(host.calls(), Strings{"appLovinBannerLoad"});

    // AppLovin was asked for the banner and AdMob does not hold the slot, so this height is taken
    // and the scene is squeezed.
    ads.resetviewscale(100);
    vx::director().advance(1.0);
    EXPECT_NEAR(scene->scaleY(), 0.9074f, 1e-4);

    debugLines.clear();
    ads.resetviewscale1();
    vx::director().advance(1.0);
    EXPECT_FLOAT_EQ(scene->scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(debugLines,
              (Strings{"Call Reset Scale Retio 0.907407", "Call Reset Scale Retio 1.000000 = 2"}));

    ads.resetviewscale1();  // the stored ratio already says 1: nothing runs
    EXPECT_EQ(scene->numberOfRunningActions(), 0u);
}

TEST_F(AdNetworkTest, HostBannerHeightOffTheScreenIsLoggedAndIgnored) {
    AdNetwork& ads = startWithoutNetwork();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // NaN is false in every ordered comparison, so a check that only asks whether the height is
    // too small or too large would let it through. 0.5 and 1080.5 lie just outside the two ends.
    for (float height : {nan, infinity, -infinity, 0.0f, 0.5f, -100.0f, 1080.5f, 1e9f}) {
        SCOPED_TRACE(height);
        problems.clear();
        ads.resetviewscale(height);
        // Runs the full second a squeeze takes, so one that was wrongly started would show in the
        // scale.
        vx::director().advance(1.0);
        EXPECT_FLOAT_EQ(scene->scaleY(), 1.0f);
        EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 1.0f);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("is not between 1 and the screen height"), std::string::npos)
            << problems[0];
    }
    // The ends of the range are banners.
    problems.clear();
    ads.resetviewscale(1);
    vx::director().advance(1.0);
    EXPECT_NEAR(scene->scaleY(), 1.0f - 1.0f / 1080, 1e-6);
    // A banner as high as the screen leaves 1 - 1080/1080 = 0 of the scene. The tolerance is
    // absolute because a relative one has no meaning at zero.
    ads.resetviewscale(1080);
    vx::director().advance(1.0);
    EXPECT_NEAR(scene->scaleY(), 0.0f, 1e-6);
    EXPECT_EQ(problems, Strings{});
}

// --- rewarded ---

TEST_F(AdNetworkTest, RewardedAdEndsInTheMessageBoxOnlyWhenEveryNetworkFailed) {
    AdNetwork& ads = startWithoutNetwork();  // UNITY, APPLOVIN, STARTAPP
    const std::string noAds = "No Ads To Display | Please Try After Sometime";

    ads.showRewardAd();
    EXPECT_EQ(box.shown, Strings{noAds});
    // The reward state is 1 for a reward earned and 2 for none.
    EXPECT_EQ(ads.rewardState(), 2);

    // AppLovin shows, then reports a failure: StartApp has none either, and the box comes once more.
    box.shown.clear();
    // The host keeps this answer, so the later attempts with this sequence end at AppLovin as
    // well.
    host.setAnswer("showApplovinRewardAd", true);
    ads.showRewardAd();
    EXPECT_TRUE(ads.rewardInProgress());
    EXPECT_EQ(box.shown, Strings{});
    // A failure reported after showing goes on with the next name. AppLovin would still say yes,
    // so starting over would show it again and no box would come.
    ads.rewardAdFailedCallback();
    EXPECT_EQ(box.shown, Strings{noAds});

    ads.showRewardAd();
    ads.rewardAdSuccessCallback();
    EXPECT_EQ(ads.rewardState(), 1);
    EXPECT_FALSE(ads.rewardInProgress());

    // AdMob: the reward earned survives the dismissal that follows, and the next ad is pre-loaded.
    rewardAdSequence = {"ADMOB"};
    kit.admob.available["rewarded"] = true;
    ads.showRewardAd();
    // Leaves only the calls that the callbacks below cause, so the preload is known to come from
    // the dismissal and not from the showing.
    kit.clearCalls();
    ads.onAdMobRewardEarned("rewarded", "coins", 1);
    ads.onAdMobAdWillDismiss("rewarded");
    ads.onAdMobAdDismissed("rewarded");
    EXPECT_EQ(ads.rewardState(), 1);
    EXPECT_EQ(kit.calls(), Strings{"admob.preload rewarded"});
    // The same dismissal without a reward must end in 2, so the 1 from the ad before may not carry
    // over.
    ads.showRewardAd();
    ads.onAdMobAdDismissed("rewarded");
    EXPECT_EQ(ads.rewardState(), 2);

    // Unity Ads: only a video watched to the end earns the reward.
    rewardAdSequence = {"UNITY"};
    kit.unity.ready["rewardedVideo"] = true;
    // Completed comes first on purpose of the check: the two rows after it must bring the state
    // from 1 back to 2.
    const std::pair<UnityAdsFinish, int> finishes[] = {
        {UnityAdsFinish::Completed, 1}, {UnityAdsFinish::Skipped, 2}, {UnityAdsFinish::Error, 2}};
    for (const auto& [finish, state] : finishes) {
        ads.showRewardAd();
        ads.onUnityAdsFinished("rewardedVideo", finish);
        EXPECT_EQ(ads.rewardState(), state);
        EXPECT_FALSE(ads.rewardInProgress());
    }
    // Still the one box from the AppLovin failure. An ad that was shown and then dismissed,
    // skipped or ended with an error gives no reward but no box either.
    EXPECT_EQ(box.shown.size(), 1u);
}

}  // namespace
}  // namespace game
