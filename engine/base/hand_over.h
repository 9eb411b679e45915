#pragma once
// Work that other threads hand to the main thread, with a bound: at most `capacity` tasks wait, so a thread
// that floods it can neither exhaust memory nor make one frame work through an endless backlog. A task
// posted with a kind replaces the one of that kind still waiting (a newer banner scale supersedes an older
// one) and takes its turn after everything posted before it. Tasks that find it full are dropped; the
// drain after the drops logs one line with their number. It runs its tasks through mainThreadQueue(),
// where it stands at most once.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vx {

class HandOver {
  public:
    // `name` says whose tasks these are in the drop line.
    HandOver(std::string name, std::size_t capacity) : name_(std::move(name)), capacity_(capacity) {}

    static constexpr int kNoKind = -1;

    // Thread-safe. False when the task was dropped because `capacity` tasks are waiting.
    bool post(std::function<void()> task, int kind = kNoKind);

    // Tasks waiting now.
    std::size_t waiting() const;

    // Main thread: runs the tasks waiting now, ahead of mainThreadQueue() (which then finds none).
    void drain();

  private:
    struct Task {
        int kind;
        std::function<void()> run;
    };

    const std::string name_;
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    bool scheduled_ = false;  // a drain waits in mainThreadQueue()
    std::size_t dropped_ = 0;
};

}  // namespace vx
