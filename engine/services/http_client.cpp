/*
 * Runs form POSTs on a worker thread and hands the replies to the thread that calls
 * deliverCompleted(). A request moves from incoming_ through active_ to completed_, with one owner
 * at a time. mutex_ guards incoming_, completed_, inFlight_ and stopping_, while active_ belongs
 * to the worker until the destructor has joined it. After posting or stopping, the worker is
 * woken, since it may be asleep in curl_multi_poll.
 */
#include "engine/services/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace vx {

namespace {
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

// curl holds raw pointers to the body, the error buffer and the object itself, so a Request must
// stay at one heap address and outlive its easy handle.
struct HttpClient::Request {
    std::string url;
    std::string body;
    Callback done;
    Limits limits;
    HttpReply reply;
    bool tooLarge = false;
    char curlError[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient() : HttpClient(Limits{}) {}

HttpClient::HttpClient(Limits limits) : limits_(limits) {
    initCurlOnce();
    multi_ = curl_multi_init();
    // Started last, because run() reads multi_ straight away.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    // Transfers still running are abandoned; their requests (and what the callbacks hold) go here, on
    // the thread that owns them.
    for (auto& [easy, request] : active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        curl_easy_cleanup(easy);
    }
    active_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::post(std::string url, std::string formBody, Callback done) {
    auto request = std::make_unique<Request>();
    request->url = std::move(url);
    request->body = std::move(formBody);
    request->done = std::move(done);
    request->limits = limits_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(request));
        ++inFlight_;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::deliverCompleted() {
    std::vector<std::unique_ptr<Request>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock but delivered after its release, so a callback may call
        // post() or idle() without deadlocking. A request posted by a callback waits for a later
        // deliverCompleted().
        ready.swap(completed_);
        inFlight_ -= ready.size();
    }
    for (auto& r : ready) deliver(r->url, r->reply, r->done);
}

bool HttpClient::idle() const {
    std::lock_guard lock(mutex_);
    return inFlight_ == 0;
}

// The worker: owns every easy handle, drives them with the multi interface and sleeps in curl_multi_poll
// until a socket is ready, a time-out is due or post()/the destructor wakes it.
void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    curl_write_callback collectBody = [](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* request = static_cast<Request*>(user);
        size_t bytes = size * count;
        // Tested before appending, so the body never exceeds the limit. With 65536 allowed and
        // 60000 held, a block of 6000 aborts the transfer, while one of 5536 just fits.
        if (request->reply.body.size() + bytes > request->limits.maxReplyBytes) {
            request->tooLarge = true;
            return 0;  // makes curl abort the transfer
        }
        request->reply.body.append(data, bytes);
        return bytes;
    };
    for (;;) {
        std::vector<std::unique_ptr<Request>> fresh;
        {
            std::lock_guard lock(mutex_);
            // Requests still in incoming_ at this point are never started; they are destroyed with
            // the client, without a callback.
            if (stopping_) break;
            fresh.swap(incoming_);
        }
        for (auto& request : fresh) {
            CURL* easy = curl_easy_init();
            Request& r = *request;
            if (!easy) {
                // The status stays 0, so this is delivered like any other failed request.
                r.reply.error = "cannot start a transfer";
                std::lock_guard lock(mutex_);
                completed_.push_back(std::move(request));
                continue;
            }
            curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl does not copy this buffer, which is why the body lives in the Request. The
            // explicit size below lets a body containing zero bytes go out whole.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(r.limits.connectTimeout.count()));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(r.limits.totalTimeout.count()));
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.limits.maxReplyBytes));
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.curlError);
            curl_multi_add_handle(multi, easy);
            // Moving the unique_ptr leaves the Request where it is, so the pointers given to curl
            // stay valid.
            active_.emplace_back(easy, std::move(request));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            auto found =
                std::find_if(active_.begin(), active_.end(), [&](auto& a) { return a.first == easy; });
            if (found == active_.end()) continue;
            Request& r = *found->second;
            CURLcode result = message->data.result;
            // This means a reply arrived, not that the server agreed: a 404 also lands here and
            // keeps its status and body.
            if (result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                r.reply.status = int(status);
            } else {
                r.reply.status = 0;
                r.reply.body.clear();
                // curl reports the abort by collectBody as a write error, so the flag tells it
                // apart; the other code covers a reply whose announced length is already too
                // large.
                if (r.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
                    r.reply.error =
                        "the reply is larger than " + std::to_string(r.limits.maxReplyBytes) + " bytes";
                else
                    r.reply.error = r.curlError[0] ? r.curlError : curl_easy_strerror(result);
            }
            // The handle goes first, because once the request is in completed_ and the lock is
            // released, the main thread may destroy it.
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            std::lock_guard lock(mutex_);
            completed_.push_back(std::move(found->second));
            active_.erase(found);
        }
        // A wakeup sent before this call still makes it return at once, so a request posted since
        // the swap above does not wait out the second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace vx
