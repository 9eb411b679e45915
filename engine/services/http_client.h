#pragma once
// Asynchronous HTTP POST through libcurl (the desktop's HttpService). Transfers run on one worker thread;
// finished replies wait until the frame loop calls deliverCompleted(), so every callback runs on the main
// thread inside the frame. TLS peers are always verified.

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

#include "engine/services/http_service.h"

namespace vx {

class HttpClient final : public HttpService {
  public:
    struct Limits {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds totalTimeout{20000};  // for the whole transfer, connecting included
        std::size_t maxReplyBytes = 64 * 1024;          // a longer body is an error
    };

    // Starts the worker thread.
    HttpClient();
    explicit HttpClient(Limits limits);
    // Cancels every request not yet delivered (their callbacks never run) and joins the worker.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const Limits& limits() const { return limits_; }

    // http or https only.
    void post(std::string url, std::string formBody, Callback done) override;
    void deliverCompleted() override;
    bool idle() const override;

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
