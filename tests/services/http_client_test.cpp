/*
 * Drives HttpClient against loopback servers that answer, fail, send too much, stay silent or show
 * an untrusted certificate. A post returns before its reply exists; the callback runs later,
 * inside deliverCompleted, which the tests call in a loop from their own thread. Callbacks store
 * the reply in locals captured by reference, and the checks follow once the loop ends. A reply
 * from the server keeps its HTTP status, even 500, while a failed transfer arrives as status 0
 * with an error text.
 */
#include "engine/services/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "tests/services/test_support.h"
#include "tests/support/local_server.h"

namespace vx {
namespace {

// A listening socket on 127.0.0.1 that is never accepted from: connections succeed and no reply comes.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, so the system picks a free one; getsockname then
        // reads back which.
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The kernel completes handshakes for sockets in the backlog, so clients connect although
        // accept is never called.
        listen(fd_, 16);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/advertisement/ads/list";
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A port that was free a moment ago and has no listener now.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound but never put into listening state, so once the socket is closed a connection to this
    // port is refused.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

struct HttpClientTest : ::testing::Test {
    httplib::Server server;
    std::thread serverThread;
    int port = 0;

    HttpClientTest() {
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got " + req.body + " as " + req.get_header_value("Content-Type"), "text/plain");
        });
        server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Post("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100 * 1024, 'x'), "text/plain");
        });
        server.Post("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string piece(8 * 1024, 'y');
                // Twelve pieces of 8192 bytes make 98304. A chunked reply announces no length, so
                // the client can notice the excess only while receiving: eight pieces are exactly
                // 65536, the ninth goes over.
                for (int i = 0; i < 12; ++i) sink.write(piece.data(), piece.size());
                sink.done();
                return true;
            });
        });
        // Binding happens before the thread starts, so the port is already known when a test
        // builds its URLs.
        port = server.bind_to_any_port("127.0.0.1");
        serverThread = std::thread([this] { server.listen_after_bind(); });
    }
    // The thread has to be finished before the members go: destroying a std::thread that is still
    // joinable ends the program.
    ~HttpClientTest() override { vx::test::stopListening(server, serverThread); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};

// Plays the frame loop: one deliverCompleted per frame until `done`, with a generous guard against hanging.
int runFramesUntil(HttpClient& client, const std::function<bool()>& done) {
    int frames = 0;
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before each frame, so one that already holds gives 0 frames. Running
    // into the guard reports nothing by itself; callers must check afterwards that the reply came.
    while (!done() && std::chrono::steady_clock::now() < guard) {
        client.deliverCompleted();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

TEST_F(HttpClientTest, RepliesAndFailuresArriveOnTheMainThread) {
    struct Row {
        std::string url;
        int status;
        std::string body;
        std::string error;  // a part of the expected error text
    };
    // An HTTP error such as 500 is a normal reply with its body and no error text. The last two
    // error texts lack their first letter so that either case matches.
    const std::vector<Row> rows = {
        {url("/echo"), 200,
         "got platform=Android&package_name=com.example as application/x-www-form-urlencoded", ""},
        {url("/fail"), 500, "broken", ""},
        {url("/big"), 0, "", "larger than 65536 bytes"},
        {url("/big-chunked"), 0, "", "larger than 65536 bytes"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 0, "", "onnect"},
        {"file:///etc/passwd", 0, "", "rotocol"},
    };
    test::Captured captured;
    HttpClient client;
    // Sized up front, so each callback writes to its own slot whatever order the replies finish
    // in; the index is captured by value because the loop goes on changing it.
    std::vector<std::optional<HttpReply>> replies(rows.size());
    const auto mainThread = std::this_thread::get_id();
    for (std::size_t i = 0; i < rows.size(); ++i)
        client.post(rows[i].url, "platform=Android&package_name=com.example", [&, i](const HttpReply& reply) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            replies[i] = reply;
        });
    // Holds even if a transfer has already finished, since a request counts as pending until
    // deliverCompleted has handed over its reply.
    EXPECT_FALSE(client.idle());
    runFramesUntil(client, [&] { return client.idle(); });

    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(replies[i]) << rows[i].url;
        EXPECT_EQ(replies[i]->status, rows[i].status) << rows[i].url;
        EXPECT_EQ(replies[i]->body, rows[i].body) << rows[i].url;
        if (rows[i].error.empty())
            EXPECT_EQ(replies[i]->error, "") << rows[i].url;
        else
            EXPECT_NE(replies[i]->error.find(rows[i].error), std::string::npos) << replies[i]->error;
        // Failed transfers are traced too, with 0 as the status.
        const std::string traced = "http POST " + rows[i].url + " " + std::to_string(rows[i].status);
        EXPECT_NE(std::find(captured.traces.begin(), captured.traces.end(), traced), captured.traces.end())
            << traced;
    }
}

TEST(HttpClient, AServerThatNeverAnswersTimesOutWhileFramesGoOn) {
    SilentServer silent;
    // The connection itself succeeds, so the total limit of 300 ms is the one that ends the
    // request, not the longer connect limit.
    HttpClient client({.connectTimeout = std::chrono::milliseconds(2000),
                       .totalTimeout = std::chrono::milliseconds(300),
                       .maxReplyBytes = 1024});
    std::optional<HttpReply> reply;
    client.post(silent.url(), "a=b", [&](const HttpReply& r) { reply = r; });
    client.deliverCompleted();  // returns at once: nothing has arrived
    EXPECT_FALSE(reply);
    int frames = runFramesUntil(client, [&] { return reply.has_value(); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    EXPECT_NE(reply->error.find("timed out"), std::string::npos) << reply->error;
    // More than one frame shows that deliverCompleted did not block until the time-out.
    EXPECT_GT(frames, 1);
}

// A server on 127.0.0.1 with a freshly made self-signed certificate, which no trusted authority vouches for.
TEST(HttpClient, RefusesAServerWhoseCertificateCannotBeVerified) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from now for an hour, so the dates give no reason for the refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name and the signature is made with the certificate's own
    // key, which makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());

    httplib::SSLServer server(cert, key);
    server.Post("/advertisement/ads/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    HttpClient client;
    std::optional<HttpReply> reply;
    client.post("https://127.0.0.1:" + std::to_string(port) + "/advertisement/ads/list", "a=b",
                [&](const HttpReply& r) { reply = r; });
    runFramesUntil(client, [&] { return reply.has_value(); });
    // Stopping the server and freeing the key come before the first ASSERT, which leaves the test
    // at once when it fails and would skip them. The certificate and key are released only after
    // serving has ended.
    vx::test::stopListening(server, serving);
    X509_free(cert);
    EVP_PKEY_free(key);

    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    // The handler would answer "{}", so an empty body shows that nothing of the reply was passed
    // on.
    EXPECT_EQ(reply->body, "");
    EXPECT_NE(reply->error.find("certificate"), std::string::npos) << reply->error;
}

TEST(HttpClient, DestroyingTheClientCancelsPendingRequests) {
    SilentServer silent;
    // Both the flag and the silent server outlive the client in the inner scope: a callback run by
    // its destructor would still be seen, and the connections stay open, so the requests are
    // pending when it goes.
    bool called = false;
    {
        HttpClient client;  // default time-outs are far longer than this test
        client.post(silent.url(), "a=b", [&](const HttpReply&) { called = true; });
        client.post(silent.url(), "c=d", [&](const HttpReply&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the worker start both transfers
        client.deliverCompleted();
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vx
