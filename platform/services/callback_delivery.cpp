#include "platform/services/callback_delivery.h"

#include <future>
#include <memory>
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
    // Each delivery waits for the one before it, so handlers see events in the order they
    // happened, as from one callback thread.
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> previous = last_;
    last_ = done->get_future().share();
    threads_.emplace_back([previous, done, work = std::move(work)] {
        if (previous.valid()) previous.wait();
        work();
        done->set_value();
    });
}

void CallbackDelivery::Join() {
    const std::thread::id self = std::this_thread::get_id();
    {
        // From inside a delivery: the later ones wait for this one, so there is nothing to
        // wait for here without waiting for ourselves.
        std::lock_guard lock(mutex_);
        for (const std::thread& t : threads_)
            if (t.get_id() == self) return;
    }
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
