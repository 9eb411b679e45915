/*
 * Posting threads and the main thread share the task list, the drop count and the scheduled flag
 * under one mutex. The first post after a drain schedules the next one.
 */
#include "engine/base/hand_over.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace vx {

bool HandOver::post(std::function<void()> task, int kind) {
    std::lock_guard lock(mutex_);
    // Erasing before the capacity test lets a replacement in even when the list is full.
    if (kind != kNoKind) std::erase_if(tasks_, [kind](const Task& waiting) { return waiting.kind == kind; });
    if (tasks_.size() >= capacity_) {
        ++dropped_;
        return false;
    }
    tasks_.push_back({kind, std::move(task)});
    if (!scheduled_) {
        scheduled_ = true;
        mainThreadQueue().post([this] { drain(); });
    }
    return true;
}

std::size_t HandOver::waiting() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void HandOver::drain() {
    std::vector<Task> ready;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        ready.swap(tasks_);
        dropped = std::exchange(dropped_, 0);
        scheduled_ = false;
    }
    if (dropped > 0)
        logWarning("main", name_ + ": " + std::to_string(dropped) + " dropped, more than " +
                               std::to_string(capacity_) + " were waiting for the main thread");
    // Runs after the lock is released, so a task may itself post again without a deadlock.
    for (Task& task : ready) task.run();
}

}  // namespace vx
