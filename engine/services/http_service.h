#pragma once
// The game's one kind of HTTP request: a form POST whose reply is handed to a callback on the main thread,
// inside the frame. How the request leaves the process is the backend's: libcurl on a desktop
// (HttpClient), the host's own network stack in the library a host loads, none in the browser.

#include <functional>
#include <string>

namespace vx {

struct HttpReply {
    int status = 0;     // the HTTP status code; 0 when no reply arrived (see error)
    std::string body;   // empty on error
    std::string error;  // why no reply arrived: time-out, refused, too large, ...; empty otherwise
};

class HttpService {
  public:
    using Callback = std::function<void(const HttpReply&)>;

    virtual ~HttpService() = default;

    // Sends `formBody` as application/x-www-form-urlencoded to `url`. Returns at once; `done` runs later
    // inside deliverCompleted(). Main thread only.
    virtual void post(std::string url, std::string formBody, Callback done) = 0;

    // Runs the callbacks of the replies that have arrived (deliver() each). Never waits for a transfer.
    // Main thread only; the frame loop calls it once per frame.
    virtual void deliverCompleted() = 0;

    // True when nothing is in flight or waiting for delivery.
    virtual bool idle() const = 0;

  protected:
    // Traces "http POST <url> <status>", logs a failure, and runs `done`.
    static void deliver(const std::string& url, const HttpReply& reply, const Callback& done);
};

}  // namespace vx
