// How the fake services hand their callbacks back: on the thread that triggers them, or each
// on a thread of its own, the way a device SDK may call back from its worker threads.
#pragma once

#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace fc {

class CallbackDelivery {
public:
    enum class Mode { CallerThread, OtherThread };

    CallbackDelivery() = default;
    CallbackDelivery(const CallbackDelivery&) = delete;
    CallbackDelivery& operator=(const CallbackDelivery&) = delete;
    ~CallbackDelivery();  // waits for every started thread

    void SetMode(Mode mode);
    Mode GetMode() const;

    // CallerThread: runs `work` before returning. OtherThread: starts a new thread that runs
    // it after every earlier delivery has finished, and returns at once. Empty work is ignored.
    void Run(std::function<void()> work);

    // Waits until every thread started so far has finished. Called from inside delivered work
    // it returns at once (the later deliveries wait for that work to end).
    void Join();

private:
    mutable std::mutex mutex_;
    Mode mode_ = Mode::CallerThread;
    std::vector<std::thread> threads_;
    std::shared_future<void> last_;  // the latest delivery's end
};

}  // namespace fc
