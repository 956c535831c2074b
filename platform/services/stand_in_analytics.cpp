#include "platform/services/stand_in_analytics.h"

#include <deque>
#include <thread>
#include <utility>

#include "platform/core/log.h"

namespace fc {
namespace {

#ifndef __EMSCRIPTEN__  // the browser has no threads: its checks complete at once
// The one thread the stand-ins' checks run on. Made at the first check; at exit its static
// destructor runs what is queued and joins it.
class CheckWorker {
public:
    CheckWorker() : thread_([this] { Run(); }) {}
    ~CheckWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    CheckWorker(const CheckWorker&) = delete;
    CheckWorker& operator=(const CheckWorker&) = delete;

    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_all();
    }
    bool OnWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping, and nothing left to run
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

CheckWorker& Worker() {
    static CheckWorker worker;
    return worker;
}
#endif

}  // namespace

StandInAnalytics::~StandInAnalytics() {
    WaitForChecks();
}

void StandInAnalytics::CheckDependencies(std::function<void(DependencyStatus)> continuation) {
#ifdef __EMSCRIPTEN__
    // The browser has no worker thread: the check completes before it returns.
    if (continuation) continuation(DependencyStatus::Available);
#else
    {
        std::lock_guard lock(mutex_);
        ++pending_;
    }
    Worker().Post([this, done = std::move(continuation)] {
        if (done) done(DependencyStatus::Available);
        // Nothing of this object is touched after the lock is released: a waiting destructor
        // may run from then on.
        std::lock_guard lock(mutex_);
        --pending_;
        changed_.notify_all();
    });
#endif
}

void StandInAnalytics::SetCollectionEnabled(bool enabled) {
    if (collectionEnabled_.exchange(enabled) != enabled) {
        log::Info(enabled ? "analytics: collection on (kept on this machine, nothing is sent)"
                          : "analytics: collection off");
    }
}

bool StandInAnalytics::IsCollectionEnabled() const {
    return collectionEnabled_.load();
}

void StandInAnalytics::WaitForChecks() {
#ifndef __EMSCRIPTEN__                // in the browser every check completed when it was asked for
    if (Worker().OnWorker()) return;  // a continuation waiting for itself would never return
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_ == 0; });
#endif
}

}  // namespace fc
