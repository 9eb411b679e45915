#pragma once
// Hands work from any thread to the engine's main thread. The frame loop drains the queue once per frame,
// before the scene updates, so posted work runs inside the frame loop like every other handler.

#include <functional>
#include <mutex>
#include <vector>

namespace vx {

class MainThreadQueue {
  public:
    // Thread-safe. The task runs on the main thread at the start of the next frame.
    void post(std::function<void()> task);
    // Main thread only: runs every task posted so far, in posting order.
    void drain();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

// The process-wide queue drained by the director.
MainThreadQueue& mainThreadQueue();

}  // namespace vx
