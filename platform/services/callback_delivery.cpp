#include "platform/services/callback_delivery.h"

#include <utility>

namespace fc {

CallbackDelivery::~CallbackDelivery() {
    Join();
    // Only a delivery destroying its own deliverer is left; it cannot join itself.
    for (std::thread& t : threads_) t.detach();
}

void CallbackDelivery::SetMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

CallbackDelivery::Mode CallbackDelivery::GetMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void CallbackDelivery::Run(std::function<void()> work) {
    if (!work) return;
    std::unique_lock lock(mutex_);
    if (mode_ == Mode::CallerThread) {
        lock.unlock();
        work();
        return;
    }
    threads_.emplace_back(std::move(work));
}

void CallbackDelivery::Join() {
    const std::thread::id self = std::this_thread::get_id();
    // Threads started while joining are picked up by the next round.
    for (;;) {
        std::vector<std::thread> batch;
        std::vector<std::thread> keep;
        {
            std::lock_guard lock(mutex_);
            for (std::thread& t : threads_)
                (t.get_id() == self ? keep : batch).push_back(std::move(t));
            threads_ = std::move(keep);
        }
        if (batch.empty()) return;
        for (std::thread& t : batch) t.join();
    }
}

}  // namespace fc
