/*
 * Sends form posts through the host and brings the replies back to the frame. post queues a
 * request, then hands it to the host; receiveReply, on whatever thread the host uses, finds the
 * current client and lets take record the outcome in the queue. Callbacks run from
 * deliverCompleted alone, which also times out requests that got no answer. The queue is shared
 * between threads under mutex_, while currentMutex guards which client exists; where both are
 * held, currentMutex is taken first.
 */
#include "platform/jni/jni_http_client.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/base/log.h"
#include "platform/jni/jni_runtime.h"

namespace vx {
namespace {

// The client that takes the host's replies; guarded by its own mutex so that a reply racing the client's
// end finds either the client or nothing.
std::mutex currentMutex;
JniHttpClient* current = nullptr;
// Ids are never reused in a process, so a late reply cannot reach a later request.
std::atomic<std::int64_t> lastId{0};

}  // namespace

JniHttpClient::JniHttpClient(std::string classPath) : JniHttpClient(std::move(classPath), Limits{}) {}

JniHttpClient::JniHttpClient(std::string classPath, Limits limits)
    : classPath_(std::move(classPath)), limits_(limits) {
    std::lock_guard lock(currentMutex);
    // A newer client takes over from an older one, whose open requests then get no replies and end
    // at their deadline.
    current = this;
}

JniHttpClient::~JniHttpClient() {
    std::lock_guard lock(currentMutex);
    // An older client destroyed after a newer one was made must not unregister the newer one.
    if (current == this) current = nullptr;
}

void JniHttpClient::post(std::string url, std::string formBody, Callback done) {
    const std::int64_t id = lastId.fetch_add(1) + 1;
    // The url is moved into the queue below, but the host call still needs its text.
    const std::string sentTo = url;
    {
        // Waiting before the host has it: its network thread may answer before postForm returns.
        std::lock_guard lock(mutex_);
        Request& request = waiting_.emplace_back();
        request.id = id;
        request.url = std::move(url);
        request.done = std::move(done);
        request.deadline = std::chrono::steady_clock::now() + limits_.totalTimeout;
    }
    std::string error;
    // Called without mutex_ held: a host that answers from inside postForm reaches take on this
    // same thread, which would deadlock.
    if (handOverToHost(id, sentTo, formBody, error)) return;
    std::lock_guard lock(mutex_);
    // A refusal is only recorded here; the callback runs at the next deliverCompleted, so post
    // never calls back into its caller.
    for (Request& r : waiting_) {
        if (r.id != id) continue;
        r.answered = true;
        r.reply.error = error;
    }
}

bool JniHttpClient::handOverToHost(std::int64_t id, const std::string& url, const std::string& formBody,
                                   std::string& error) {
    // Stands for each early return below and for a missing method; replaced once the call was
    // tried.
    error = "the host offers no postForm method";
    JNIEnv* env = jni::currentEnv();
    if (!env) return false;
    jclass host = jni::findClass(env, classPath_);
    if (!host) return false;
    bool taken = false;
    if (jmethodID method =
            env->GetStaticMethodID(host, "postForm", "(JLjava/lang/String;Ljava/lang/String;)Z")) {
        jstring urlText = jni::newString(env, url);
        // Stays null when the url could not be converted, and then the host is not called.
        jstring body = urlText ? jni::newString(env, formBody) : nullptr;
        if (body) taken = env->CallStaticBooleanMethod(host, method, jlong(id), urlText, body) == JNI_TRUE;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            // The result of a call that threw means nothing, so it counts as a refusal.
            taken = false;
            error = "the host's postForm threw";
        } else if (!taken) {
            error = "the host did not take the request";
        }
        if (urlText) env->DeleteLocalRef(urlText);
        if (body) env->DeleteLocalRef(body);
    } else {
        env->ExceptionClear();  // NoSuchMethodError: the host has no postForm
    }
    env->DeleteLocalRef(host);
    return taken;
}

void JniHttpClient::receiveReply(std::int64_t request, int status, std::string body) {
    std::lock_guard lock(currentMutex);
    if (current) {
        // currentMutex stays locked during take, so the client's destructor waits until the reply
        // is stored.
        current->take(request, status, std::move(body));
    } else {
        logWarning("http", "a reply from the host to request " + std::to_string(request) +
                               " arrived with no game running; dropped");
    }
}

void JniHttpClient::take(std::int64_t request, int status, std::string body) {
    std::lock_guard lock(mutex_);
    // The first outcome stands: a request that was answered, refused or timed out ignores replies
    // that come before its delivery.
    auto found = std::find_if(waiting_.begin(), waiting_.end(),
                              [&](const Request& r) { return r.id == request && !r.answered; });
    if (found == waiting_.end()) {
        logWarning("http", "a reply from the host to request " + std::to_string(request) +
                               ", which no request waits for; dropped");
        return;
    }
    found->answered = true;
    // Outside 100 to 599 there was no HTTP reply, and the body serves as the reason for the
    // failure.
    if (status < 100 || status > 599) {
        // A body of exactly maxReplyBytes still passes.
        found->reply.error = body.empty() ? "the host had no reply" : body;
    } else if (body.size() > limits_.maxReplyBytes) {
        found->reply.error = "the reply is larger than " + std::to_string(limits_.maxReplyBytes) + " bytes";
    } else {
        found->reply.status = status;
        found->reply.body = std::move(body);
    }
}

void JniHttpClient::deliverCompleted() {
    std::vector<Request> ready;
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        for (Request& r : waiting_) {
            // A reply already recorded counts even when it is delivered after the deadline.
            if (r.answered || now < r.deadline) continue;
            r.answered = true;
            r.reply.error =
                "no reply from the host within " + std::to_string(limits_.totalTimeout.count() / 1000) + " s";
        }
        // Moves the finished requests to the front with both groups in posting order: A open, B
        // and C answered becomes B, C, A, and B and C are taken out.
        auto unanswered = std::stable_partition(waiting_.begin(), waiting_.end(),
                                                [](const Request& r) { return r.answered; });
        ready.assign(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(unanswered));
        waiting_.erase(waiting_.begin(), unanswered);
    }
    // Runs after the lock is released and the requests have left the queue, so a callback may post
    // again.
    for (const Request& r : ready) deliver(r.url, r.reply, r.done);
}

bool JniHttpClient::idle() const {
    std::lock_guard lock(mutex_);
    // An answered request counts as waiting until deliverCompleted takes it out.
    return waiting_.empty();
}

}  // namespace vx
