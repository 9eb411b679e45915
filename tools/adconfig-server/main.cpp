// adconfig-server: answers the ad mediation's configuration request on this machine only.
//
//   adconfig-server REPLY.json [--port N] [--chaos SEED] [--lifetime SECONDS]
//
// Listens on 127.0.0.1 (port 8765 unless told; 0 picks a free one) and answers every POST
// /advertisement/ads/list with the contents of REPLY.json, read anew for each request so the file can be
// edited while the server runs. Each request's form body is printed, so one can see what the game sent.
//
// With --chaos, each request gets, at random from SEED, one of: the good reply, a server error, a malformed
// body, an oversized body, the good reply after a delay, or no answer at all (the connection is held until
// the client gives up or the server stops). With --lifetime the server stops by itself after that many
// seconds. The first line printed is "adconfig-server: answering POST http://127.0.0.1:<port>...".

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr int kDefaultPort = 8765;
constexpr const char* kPath = "/advertisement/ads/list";

httplib::Server* runningServer = nullptr;
// Set before the server stops, so a held request lets go.
std::atomic<bool> stopping = false;

void stopOnSignal(int) {
    stopping = true;
    if (runningServer) runningServer->stop();
}

std::optional<long> parseNumber(std::string_view text, long lo, long hi) {
    long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// What a chaotic server does with one request.
enum class Fate { Good, ServerError, Malformed, Oversized, Slow, Silent };
constexpr Fate kFates[] = {Fate::Good,      Fate::ServerError, Fate::Malformed,
                           Fate::Oversized, Fate::Slow,        Fate::Silent};
constexpr const char* kFateNames[] = {"good", "error", "malformed", "oversized", "slow", "silent"};

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int usage() {
    std::cerr << "usage: adconfig-server REPLY.json [--port N] [--chaos SEED] [--lifetime SECONDS]\n"
                 "  N in 0..65535 (default "
              << kDefaultPort << ", 0 picks a free port); SECONDS in 1..86400\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string replyFile;
    int port = kDefaultPort;
    std::optional<long> chaosSeed;
    long lifetime = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            const auto parsed = parseNumber(argv[++i], 0, 65535);
            if (!parsed) return usage();
            port = int(*parsed);
        } else if (arg == "--chaos" && i + 1 < argc) {
            chaosSeed = parseNumber(argv[++i], 0, 4294967295L);
            if (!chaosSeed) return usage();
        } else if (arg == "--lifetime" && i + 1 < argc) {
            const auto parsed = parseNumber(argv[++i], 1, 86400);
            if (!parsed) return usage();
            lifetime = *parsed;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.starts_with("-") && replyFile.empty()) {
            replyFile = arg;
        } else {
            return usage();
        }
    }
    if (replyFile.empty()) return usage();
    if (!readFile(replyFile)) {
        std::cerr << "adconfig-server: cannot read " << replyFile << "\n";
        return 1;
    }

    httplib::Server server;
    std::mt19937 chaos(std::uint32_t(chaosSeed.value_or(0)));
    std::mutex chaosMutex;
    server.Post(kPath, [&](const httplib::Request& request, httplib::Response& response) {
        Fate fate = Fate::Good;
        if (chaosSeed) {
            std::lock_guard lock(chaosMutex);
            fate = kFates[chaos() % std::size(kFates)];
        }
        std::cout << "POST " << kPath << " " << request.body << " -> " << kFateNames[int(fate)] << std::endl;
        const auto body = readFile(replyFile);
        if (!body) {
            std::cerr << "adconfig-server: cannot read " << replyFile << "; answering 500" << std::endl;
            response.status = 500;
            return;
        }
        switch (fate) {
            case Fate::Good:
                response.set_content(*body, "application/json");
                break;
            case Fate::ServerError:
                response.status = 500;
                break;
            case Fate::Malformed:
                response.set_content(body->substr(0, body->size() / 2), "application/json");
                break;
            case Fate::Oversized:
                response.set_content(std::string(4u << 20, '{'), "application/json");
                break;
            case Fate::Slow:
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                response.set_content(*body, "application/json");
                break;
            case Fate::Silent:
                // Holds the request until the client gives up or the server stops.
                while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                break;
        }
    });

    runningServer = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Loopback only: the game accepts plain HTTP for a loopback address and nothing else.
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                                : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::cerr << "adconfig-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "adconfig-server: answering POST http://127.0.0.1:" << bound << kPath << " with "
              << replyFile << (chaosSeed ? " (chaos)" : "") << std::endl;
    std::thread timer;
    if (lifetime > 0)
        timer = std::thread([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
            while (!stopping && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stopping = true;
            server.stop();
        });
    server.listen_after_bind();
    stopping = true;
    if (timer.joinable()) timer.join();
    return 0;
}
