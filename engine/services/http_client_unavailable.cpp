// The HTTP client of a build without libcurl (the browser): no transfer is ever made, and every request is
// answered in the next deliverCompleted() with an error saying so, as a refused connection would be.

#include "engine/services/http_client.h"

namespace vx {

struct HttpClient::Request {
    std::string url;
    Callback done;
};

HttpClient::HttpClient() : HttpClient(Limits{}) {}

HttpClient::HttpClient(Limits limits) : limits_(limits) {}

HttpClient::~HttpClient() = default;

void HttpClient::post(std::string url, std::string, Callback done) {
    auto request = std::make_unique<Request>();
    request->url = std::move(url);
    request->done = std::move(done);
    completed_.push_back(std::move(request));
    ++inFlight_;
}

void HttpClient::deliverCompleted() {
    std::vector<std::unique_ptr<Request>> ready;
    ready.swap(completed_);
    inFlight_ -= ready.size();
    for (auto& r : ready) deliver(r->url, {.error = "this build makes no HTTP transfers"}, r->done);
}

bool HttpClient::idle() const { return inFlight_ == 0; }

}  // namespace vx
