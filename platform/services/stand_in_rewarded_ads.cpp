/*
 * Plays out rewarded videos by the clock alone: a load is a task posted for later, and a showing
 * is an ad and its start time in the Shared state that the service and its ads hold together. Load
 * posts LoadDone, Show puts a loaded ad on screen if no other is there, and Finish or Close takes
 * it off and posts its handlers. Handlers run from the scheduler with no lock held, so they may
 * call Load, Show or a Subscribe method. Stopping the scheduler drops what has not started, and
 * later posts are ignored.
 */
#include "platform/services/stand_in_rewarded_ads.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

namespace fc {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef __EMSCRIPTEN__
// The browser has no threads: work runs at its due time from the page's own event loop, between
// frames, in due order (equal times in the order posted). Stop drops what has not run.
class Scheduler {
public:
    ~Scheduler() { Stop(); }

    void Post(Clock::time_point at, std::function<void()> work) {
        if (state_->stopping) return;
        const auto wait = std::chrono::duration<double, std::milli>(at - Clock::now()).count();
        // The timeout carries only a plain pointer, so ownership of the task is given up here and
        // taken back in RunTask. Each task also shares State, because its timeout can fire after
        // the scheduler itself is gone.
        auto* task = new Task{state_, std::move(work)};
        emscripten_set_timeout(&Scheduler::RunTask, wait > 0 ? wait : 0, task);
    }
    // Nothing runs beside the caller here: there is never anything to wait for.
    void WaitUntilIdle() {}
    void Stop() { state_->stopping = true; }

private:
    struct State {
        bool stopping = false;
    };
    struct Task {
        std::shared_ptr<State> state;
        std::function<void()> work;
    };
    static void RunTask(void* data) {
        std::unique_ptr<Task> task(static_cast<Task*>(data));
        if (!task->state->stopping) task->work();
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};
#else
// Runs work at its due time on one thread of its own, in due order (equal times in the order
// posted).
class Scheduler {
public:
    Scheduler() : thread_([this] { Run(); }) {}
    ~Scheduler() { Stop(); }

    void Post(Clock::time_point at, std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            tasks_.emplace(at, std::move(work));
        }
        changed_.notify_all();
    }

    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        // A running task has already left the queue, so an empty queue alone does not mean idle.
        // Stopping ends the wait too, since dropped tasks never run.
        changed_.wait(lock, [this] { return stopping_ || (tasks_.empty() && !running_); });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            tasks_.clear();
        }
        changed_.notify_all();
        // The destructor calls Stop again after an explicit call; by then the thread is joined and
        // this is skipped.
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopping_) return;
            if (tasks_.empty()) {
                changed_.wait(lock);
                continue;
            }
            auto first = tasks_.begin();
            if (first->first > Clock::now()) {
                // A copy: the wait reads its deadline again after waking, when Stop may have
                // freed the task it came from.
                const Clock::time_point due = first->first;
                // A task posted meanwhile wakes this wait, and the loop looks at the front again:
                // while one task is due in 500 ms, another posted for now still runs first.
                changed_.wait_until(lock, due);
                continue;
            }
            std::function<void()> work = std::move(first->second);
            tasks_.erase(first);
            running_ = true;
            lock.unlock();
            work();
            work = nullptr;  // release what it holds before reporting idle
            lock.lock();
            running_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    bool running_ = false;
    bool stopping_ = false;
    // Declared last, so that the mutex, the queue and the flags exist before Run starts using
    // them.
    std::thread thread_;
};
#endif

}  // namespace

// Owned by the service and by each of its ads, so an ad kept longer than the service still finds
// its settings, the mutex and a stopped scheduler that ignores its posts.
struct StandInRewardedAds::Shared {
    explicit Shared(const StandInAdSettings& s) : settings(s) {}

    const StandInAdSettings settings;
    Scheduler scheduler;
    mutable std::mutex mutex;
    std::shared_ptr<Ad> showing;  // the video on screen, if any
    Clock::time_point shownAt;
};

class StandInRewardedAds::Ad : public RewardedAd, public std::enable_shared_from_this<Ad> {
public:
    Ad(std::string adUnitId, std::shared_ptr<Shared> shared)
        : adUnitId_(std::move(adUnitId)), shared_(std::move(shared)) {}

    void SubscribeEarnedReward(std::function<void(const AdReward&)> handler) override {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        onEarned_.push_back(std::move(handler));
    }
    void SubscribeLoaded(std::function<void()> handler) override {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        onLoaded_.push_back(std::move(handler));
    }
    void SubscribeFailedToLoad(std::function<void(const std::string&)> handler) override {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        onFailed_.push_back(std::move(handler));
    }
    void SubscribeClosed(std::function<void()> handler) override {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        onClosed_.push_back(std::move(handler));
    }

    void Load(const AdRequest&) override {
        {
            std::lock_guard lock(mutex_);
            if (loading_) return;  // the running load answers for both
            loading_ = true;
        }
        // The task holds the ad, so one that the game lets go of while it loads lives on until
        // LoadDone has run.
        shared_->scheduler.Post(Clock::now() + shared_->settings.loadTime,
                                [self = shared_from_this()] { self->LoadDone(); });
    }

    bool IsLoaded() const override {
        std::lock_guard lock(mutex_);
        return loaded_;
    }

    void Show() override {
        // Takes both mutexes together without risk of deadlock. Checking the screen and using up
        // loaded_ must be one step, or two calls could both start a video.
        std::scoped_lock lock(shared_->mutex, mutex_);
        if (!loaded_) return;
        if (shared_->showing) {
            log::Error("rewarded video: another video is on screen; this one stays loaded");
            return;
        }
        loaded_ = false;  // a video plays once
        shared_->showing = shared_from_this();
        shared_->shownAt = Clock::now();
    }

    // On the service's thread.
    void RunEarned(const AdReward& reward) {
        for (auto& h : Copy(onEarned_)) h(reward);
    }
    void RunClosed() {
        for (auto& h : Copy(onClosed_)) h();
    }

private:
    template <class T>
    std::vector<T> Copy(const std::vector<T>& handlers) const {
        // Callers loop over this copy with the lock released, so a handler that subscribes another
        // neither deadlocks nor disturbs the loop; the new one is first called at the next event.
        std::lock_guard lock(mutex_);
        return handlers;
    }

    void LoadDone() {
        {
            std::lock_guard lock(mutex_);
            // Cleared before the handlers run, so that one of them can already start the next
            // load.
            loading_ = false;
            loaded_ = true;
        }
        for (auto& h : Copy(onLoaded_)) h();
    }

    const std::string adUnitId_;
    const std::shared_ptr<Shared> shared_;
    mutable std::mutex mutex_;
    std::vector<std::function<void(const AdReward&)>> onEarned_;
    std::vector<std::function<void()>> onLoaded_;
    std::vector<std::function<void(const std::string&)>> onFailed_;  // loads never fail here
    std::vector<std::function<void()>> onClosed_;
    bool loading_ = false;
    bool loaded_ = false;
};

StandInRewardedAds::StandInRewardedAds(StandInAdSettings settings)
    : settings_(std::move(settings)), shared_(std::make_shared<Shared>(settings_)) {}

StandInRewardedAds::~StandInRewardedAds() {
    shared_->scheduler.Stop();
    std::lock_guard lock(shared_->mutex);
    // The ad on screen owns Shared and Shared owns the ad; clearing the slot breaks that circle,
    // which would otherwise keep both alive for good.
    shared_->showing.reset();
}

void StandInRewardedAds::Initialize(std::function<void()> done) {
    if (!done) return;
    shared_->scheduler.Post(Clock::now(), std::move(done));
}

std::shared_ptr<RewardedAd> StandInRewardedAds::CreateRewardedAd(std::string_view adUnitId) {
    return std::make_shared<Ad>(std::string(adUnitId), shared_);
}

AdRequest StandInRewardedAds::TestRequest() const {
    return AdRequest{{std::string(kEmulatorTestDevice), settings_.testDeviceId}};
}

bool StandInRewardedAds::IsVideoShowing() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->showing != nullptr;
}

double StandInRewardedAds::SecondsLeft() const {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->showing) return 0;
    // With the default length of 5000 ms, a call 2 s after Show gives about 3.0, and from 5 s on
    // the result is 0.
    const auto left = shared_->shownAt + settings_.videoLength - Clock::now();
    return left.count() > 0 ? std::chrono::duration<double>(left).count() : 0.0;
}

bool StandInRewardedAds::Finish() {
    std::shared_ptr<Ad> ad;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->showing) return false;
        if (Clock::now() < shared_->shownAt + settings_.videoLength) return false;
        // Taken off the screen under the lock, so when two calls race, one posts the handlers and
        // the other returns false.
        ad = std::move(shared_->showing);
        shared_->showing.reset();
    }
    // One task runs both kinds of handler, so no other notification comes between reward and
    // closing; it also keeps the ad alive until they return.
    shared_->scheduler.Post(Clock::now(), [ad, reward = settings_.reward] {
        ad->RunEarned(reward);
        ad->RunClosed();
    });
    return true;
}

bool StandInRewardedAds::Close() {
    std::shared_ptr<Ad> ad;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->showing) return false;
        ad = std::move(shared_->showing);
        shared_->showing.reset();
    }
    // The countdown is not looked at here: even after its end, leaving through Close earns
    // nothing.
    shared_->scheduler.Post(Clock::now(), [ad] { ad->RunClosed(); });
    return true;
}

void StandInRewardedAds::WaitUntilIdle() {
    shared_->scheduler.WaitUntilIdle();
}

}  // namespace fc
