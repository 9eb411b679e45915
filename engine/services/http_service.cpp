/*
 * Finishes a request for the backends: traces its status, logs a warning for status 0, then runs
 * the callback if there is one.
 */
#include "engine/services/http_service.h"

#include "engine/base/log.h"
#include "engine/base/trace.h"

namespace vx {

void HttpService::deliver(const std::string& url, const HttpReply& reply, const Callback& done) {
    trace("http", "POST " + url + " " + std::to_string(reply.status));
    if (reply.status == 0) logWarning("http", "POST " + url + " failed: " + reply.error);
    if (done) done(reply);
}

}  // namespace vx
