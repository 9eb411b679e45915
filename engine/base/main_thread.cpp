/*
 * Tasks are queued under a mutex, then taken out as one batch and run with the lock released.
 */
#include "engine/base/main_thread.h"

namespace vx {

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Emptying the queue first lets a running task call post without deadlock; what it posts
        // waits for the next drain.
        ready.swap(tasks_);
    }
    for (auto& task : ready) task();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

MainThreadQueue& mainThreadQueue() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace vx
