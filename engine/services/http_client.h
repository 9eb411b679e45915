#pragma once
// Asynchronous HTTP POST through libcurl. Transfers run on one worker thread; finished replies wait until
// the frame loop calls deliverCompleted(), so every callback runs on the main thread inside the frame.
// TLS peers are always verified.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vx {

struct HttpReply {
    int status = 0;     // the HTTP status code; 0 when no reply arrived (see error)
    std::string body;   // empty on error
    std::string error;  // why no reply arrived: time-out, refused, too large, ...; empty otherwise
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpReply&)>;

    struct Limits {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds totalTimeout{20000};  // for the whole transfer, connecting included
        std::size_t maxReplyBytes = 64 * 1024;          // a longer body is an error
    };

    // Starts the worker thread.
    HttpClient();
    explicit HttpClient(Limits limits);
    // Cancels every request not yet delivered (their callbacks never run) and joins the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const Limits& limits() const { return limits_; }

    // Sends `formBody` as application/x-www-form-urlencoded to `url` (http or https). Returns at once;
    // `done` runs later inside deliverCompleted(). Main thread only.
    void post(std::string url, std::string formBody, Callback done);

    // Runs the callbacks of the replies that have arrived, tracing "http POST <url> <status>" for each.
    // Never waits for a transfer. Main thread only; the frame loop calls it once per frame.
    void deliverCompleted();

    // True when nothing is in flight or waiting for delivery.
    bool idle() const;

  private:
    struct Request;
    void run();

    Limits limits_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Request>> incoming_;   // posted, not yet picked up by the worker
    std::vector<std::unique_ptr<Request>> completed_;  // finished, waiting for deliverCompleted
    std::vector<std::pair<void*, std::unique_ptr<Request>>> active_;  // CURL* and its request; worker only
    std::size_t inFlight_ = 0;                                        // posted and not yet delivered
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, used by the worker; curl_multi_wakeup is safe from any thread
    std::thread worker_;
};

}  // namespace vx
