// Hands work from other threads to the frame thread. Any thread may Post; the world drains the
// queue once per frame, after the input snapshot, in the order posted.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace fc {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before the call; work posted while draining waits for the next one.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace fc
