/*
 * Gathers callbacks under a mutex, then swaps them out to run as one batch.
 */
#include "platform/core/main_thread_queue.h"

namespace fc {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // Runs unlocked, so work may itself call Post without deadlock.
    for (auto& work : batch) work();
}

// True even while Drain is still running its batch.
bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace fc
