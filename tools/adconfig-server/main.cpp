// adconfig-server: answers the ad mediation's configuration request on this machine only.
//
//   adconfig-server REPLY.json [--port N]
//
// Listens on 127.0.0.1 (port 8765 unless told) and answers every POST /advertisement/ads/list with the
// contents of REPLY.json, read anew for each request so the file can be edited while the server runs. Each
// request's form body is printed, so one can see what the game sent.

#include <httplib.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr int kDefaultPort = 8765;
constexpr const char* kPath = "/advertisement/ads/list";

httplib::Server* runningServer = nullptr;

void stopOnSignal(int) {
    if (runningServer) runningServer->stop();
}

std::optional<int> parsePort(std::string_view text) {
    int port = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || ptr != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int usage() {
    std::cerr << "usage: adconfig-server REPLY.json [--port N]   (N in 1..65535, default " << kDefaultPort
              << ")\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string replyFile;
    int port = kDefaultPort;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            const auto parsed = parsePort(argv[++i]);
            if (!parsed) return usage();
            port = *parsed;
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
    server.Post(kPath, [&](const httplib::Request& request, httplib::Response& response) {
        std::cout << "POST " << kPath << " " << request.body << std::endl;
        if (const auto body = readFile(replyFile)) {
            response.set_content(*body, "application/json");
        } else {
            std::cerr << "adconfig-server: cannot read " << replyFile << "; answering 500" << std::endl;
            response.status = 500;
        }
    });

    runningServer = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Loopback only: the game accepts plain HTTP for a loopback address and nothing else.
    if (!server.bind_to_port("127.0.0.1", port)) {
        std::cerr << "adconfig-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "adconfig-server: answering POST http://127.0.0.1:" << port << kPath << " with " << replyFile
              << std::endl;
    server.listen_after_bind();
    return 0;
}
