#pragma once
// A test's HTTP server on loopback, stopped safely.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace vx::test {

// httplib's stop() does nothing until listening has begun, so a server stopped right after its thread started
// would listen for ever: wait (boundedly) until it runs, then stop it and join its thread.
template <class Server>
void stopListening(Server& server, std::thread& thread) {
    for (int i = 0; i < 5000 && !server.is_running() && thread.joinable(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
    thread.join();
}

}  // namespace vx::test
