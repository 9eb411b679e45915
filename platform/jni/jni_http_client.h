#pragma once
// HTTP through the host: the static method `postForm(long request, String url, String body)` of the host
// class sends the form with the platform's own network stack and certificates, answers at once whether it
// took the request, and later hands the reply back through `nativePostFormReply(long request, int status,
// String body)` from any thread (status 0: no reply, the body then says why). So the library carries no TLS
// library of its own. A host without postForm, one that refuses or throws, fails the request at once; one
// that never answers fails it after the time limit. Replies are delivered on the main thread, in the frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/http_service.h"
#include "platform/jni/host_class.h"

namespace vx {

class JniHttpClient final : public HttpService {
  public:
    struct Limits {
        std::chrono::milliseconds totalTimeout{20000};  // from the post to the reply
        std::size_t maxReplyBytes = 64 * 1024;          // a longer body is an error
    };

    // At most one client takes the host's replies at a time: the one made last.
    explicit JniHttpClient(std::string classPath = VX_HOST_CLASS_PATH);
    JniHttpClient(std::string classPath, Limits limits);
    // Requests not yet delivered are dropped (their callbacks never run), and so are later replies to them.
    ~JniHttpClient() override;
    JniHttpClient(const JniHttpClient&) = delete;
    JniHttpClient& operator=(const JniHttpClient&) = delete;

    void post(std::string url, std::string formBody, Callback done) override;
    void deliverCompleted() override;
    bool idle() const override;

    // Any thread: the host's reply to `request`. A reply to no request waiting (a late or repeated one, or
    // one for a game that ended) logs one line and is dropped.
    static void receiveReply(std::int64_t request, int status, std::string body);

  private:
    struct Request {
        std::int64_t id = 0;
        std::string url;
        Callback done;
        std::chrono::steady_clock::time_point deadline;
        bool answered = false;
        HttpReply reply;
    };
    // Calls the host's postForm; false, with the reason in `error`, when the host did not take the request.
    bool handOverToHost(std::int64_t id, const std::string& url, const std::string& formBody,
                        std::string& error);
    void take(std::int64_t request, int status, std::string body);

    std::string classPath_;
    Limits limits_;
    mutable std::mutex mutex_;
    std::vector<Request> waiting_;  // posted, in order; main thread adds and delivers, the host answers
};

}  // namespace vx
