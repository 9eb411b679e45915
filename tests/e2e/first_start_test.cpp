// The game's first start as a user makes it: the built program, headless, with a fresh data folder and a
// settings file that points the ad mediation at a configuration server on 127.0.0.1 run by the test. Whatever
// the server does (answers, fails, stalls, is not there, sends half a reply), the splash screen hands over to
// the main menu on time, the program ends cleanly, and only a good reply changes what is stored.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/child_process.h"
#include "tests/support/local_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::readText;
using testing_support::writeText;

constexpr const char* kPackageId = "com.example.firststart";
constexpr const char* kConfigPath = "/advertisement/ads/list";
constexpr const char* kGoodReply =
    R"({"status":1,"ads":{"adTimer":"60","intertialAdSequence":[{"ad_name":"ADMOB","ad_id":"x"}]}})";
// A guard against a hung program, far above a normal run (the longest, a stalled server, waits out the
// HTTP client's 20 s time-out).
constexpr auto kRunLimit = std::chrono::seconds(60);

enum class Fate { Answers, NeverAnswers, PortClosed };

struct ServerCase {
    const char* name;
    Fate fate;
    int status;        // what the server answers with (Answers only)
    const char* body;  // ditto
    int tracedStatus;  // the status the program's trace reports for the request; 0 for no reply
    bool applied;      // the reply is a configuration the game takes
};

const ServerCase kCases[] = {
    {"GoodConfiguration", Fate::Answers, 200, kGoodReply, 200, true},
    {"ServerError", Fate::Answers, 500, "{}", 500, false},
    {"NeverAnswers", Fate::NeverAnswers, 0, "", 0, false},
    {"PortClosed", Fate::PortClosed, 0, "", 0, false},
    {"TruncatedBody", Fate::Answers, 200, R"({"status":1,"ads":{"adTimer":"60","intertialAdSeq)", 200, false},
};

// The configuration server on a free port of 127.0.0.1. It records every request body; with NeverAnswers
// its handler holds the request until the server goes.
class ConfigServer {
  public:
    explicit ConfigServer(const ServerCase& c) {
        server_.Post(kConfigPath, [this, c](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            bodies_.push_back(request.body);
            if (c.fate == Fate::NeverAnswers) {
                released_.wait(lock, [this] { return stopping_; });
                return;
            }
            response.status = c.status;
            response.set_content(c.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ConfigServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        vx::test::stopListening(server_, thread_);
    }

    int port() const { return port_; }
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

  private:
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<std::string> bodies_;
    int port_ = -1;
    std::thread thread_;
};

// A port of 127.0.0.1 that refuses connections: bound, so nobody else takes it, but never listening.
class ClosedPort {
  public:
    ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() {
        if (socket_ >= 0) ::close(socket_);
    }
    int port() const { return port_; }

  private:
    int socket_;
    int port_ = -1;
};

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vx-e2e-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Trace lines "<time> <kind> <details>" of one kind, without their kind: "<time> <details>".
std::vector<std::string> eventsOf(const std::vector<std::string>& trace, const std::string& kind) {
    std::vector<std::string> events;
    const std::string marker = " " + kind + " ";
    for (const auto& line : trace) {
        const auto at = line.find(' ');
        if (at != std::string::npos && line.compare(at, marker.size(), marker) == 0)
            events.push_back(line.substr(0, at) + " " + line.substr(at + marker.size()));
    }
    return events;
}

// What the store holds after the run: the last write of each key ("store <key> <value>").
std::map<std::string, std::string> storedValues(const std::vector<std::string>& trace) {
    std::map<std::string, std::string> values;
    for (const auto& event : eventsOf(trace, "store")) {
        const std::string entry = event.substr(event.find(' ') + 1);
        const auto space = entry.find(' ');
        values[entry.substr(0, space)] = space == std::string::npos ? "" : entry.substr(space + 1);
    }
    return values;
}

struct GameRun {
    std::optional<int> exitCode;  // nothing when the program had to be killed
    std::string output;           // its stdout and stderr
    std::vector<std::string> trace;
};

// Runs the game headless with a fresh data folder under `folder` and a settings file naming `server`.
GameRun runGame(const fs::path& folder, const std::string& server, const std::string& script) {
    const fs::path settings = folder / "settings.ini", scriptFile = folder / "start.script",
                   trace = folder / "trace.txt", output = folder / "output.txt";
    writeText(settings, "ad_config_server = " + server + "\npackage_id = " + kPackageId + "\n");
    writeText(scriptFile, script);
    GameRun run;
    {
        ChildProcess game({VX_GAME_BINARY, "--headless", "--script", scriptFile.string(), "--trace",
                           trace.string(), "--data-dir", (folder / "data").string()},
                          output, {"VEXLORA_CONFIG=" + settings.string()});
        if (game.started()) run.exitCode = game.exitCode(kRunLimit);
    }  // a program still running is killed here
    run.output = readText(output);
    run.trace = linesOf(readText(trace));
    return run;
}

std::string loopback(int port) { return "http://127.0.0.1:" + std::to_string(port); }

class FirstStart : public testing::TestWithParam<ServerCase> {};

TEST_P(FirstStart, MainMenuOnTimeCleanExitAndOnlyAGoodReplyStored) {
    const ServerCase& c = GetParam();
    std::optional<ConfigServer> server;
    std::optional<ClosedPort> closed;
    const int port = c.fate == Fate::PortClosed ? closed.emplace().port() : server.emplace(c).port();
    ASSERT_GT(port, 0) << "no port on 127.0.0.1";
    TempFolder temp;
    const fs::path dump = temp.path() / "menu.json";

    const GameRun run = runGame(temp.path(), loopback(port), "wait 3.3\ndump " + dump.string() + "\n");
    ASSERT_TRUE(run.exitCode.has_value()) << "vexlora did not end within " << kRunLimit.count() << " s\n"
                                          << run.output;
    EXPECT_EQ(*run.exitCode, 0) << run.output;

    EXPECT_EQ(eventsOf(run.trace, "scene"),
              (std::vector<std::string>{"0.000 SplashScreen", "3.100 Main_Scrren"}));
    const auto menu = nlohmann::json::parse(readText(dump), nullptr, false);
    EXPECT_EQ(menu.is_object() ? menu.value("class", "") : "", "Main_Scrren") << "the dump at 3.3 s";

    const auto requests = eventsOf(run.trace, "http");
    ASSERT_EQ(requests.size(), 1u) << "one configuration request per start";
    EXPECT_EQ(requests[0].substr(requests[0].find(' ') + 1),
              "POST " + loopback(port) + kConfigPath + " " + std::to_string(c.tracedStatus));
    if (server) {
        EXPECT_EQ(server->bodies(),
                  std::vector<std::string>{std::string("platform=Android&package_name=") + kPackageId});
    }

    // The first start stores the defaults; only a configuration the game takes replaces them.
    const auto storeWrites = eventsOf(run.trace, "store");
    const auto wrote = [&](const std::string& entry) {
        return std::any_of(storeWrites.begin(), storeWrites.end(),
                           [&](const std::string& e) { return e.ends_with(" " + entry); });
    };
    EXPECT_TRUE(wrote("AD_SHOW_COUNTER 35"));
    EXPECT_EQ(wrote("AD_SHOW_COUNTER 60"), c.applied);
    EXPECT_EQ(wrote("intertialAdSequence_1 ADMOB"), c.applied);
    const auto stored = storedValues(run.trace);
    const std::map<std::string, std::string> expected =
        c.applied ? std::map<std::string, std::string>{{"AD_SHOW_COUNTER", "60"},
                                                       {"intertialAdSequence_counter", "1"},
                                                       {"intertialAdSequence_1", "ADMOB"}}
                  : std::map<std::string, std::string>{{"AD_SHOW_COUNTER", "35"},
                                                       {"intertialAdSequence_counter", "3"},
                                                       {"intertialAdSequence_1", "UNITY"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored.count(key) ? stored.at(key) : "(never stored)", value) << key;
}

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(ServerFates, FirstStart, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

// The run ends in the frame the configuration request goes out, as when the player leaves during the splash
// screen: the program ends cleanly with the request unanswered instead of hanging on it.
TEST(FirstStartQuit, EndsWhileTheConfigurationRequestIsPending) {
    const ServerCase stalls{"Stalls", Fate::NeverAnswers, 0, "", 0, false};
    ConfigServer server(stalls);
    ASSERT_GT(server.port(), 0);
    TempFolder temp;

    const GameRun run = runGame(temp.path(), loopback(server.port()), "wait 1.0\n");
    ASSERT_TRUE(run.exitCode.has_value()) << "vexlora did not end within " << kRunLimit.count() << " s\n"
                                          << run.output;
    EXPECT_EQ(*run.exitCode, 0) << run.output;
    EXPECT_EQ(eventsOf(run.trace, "scene"), std::vector<std::string>{"0.000 SplashScreen"});
    EXPECT_TRUE(eventsOf(run.trace, "http").empty()) << "the request was still pending at the end";
}

}  // namespace
