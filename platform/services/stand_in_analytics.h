// The desktop's analytics service: nothing is collected or sent anywhere. It only behaves like
// a real service at start-up: the dependency check completes on a thread of its own, always
// as Available, and the collection switch is remembered.
//
// Threads: every stand-in's checks run, in order, on one worker thread shared by the process.
// The worker is joined when the program exits, so no check thread is left behind even when a
// service object lives until the end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/services/analytics.h"

namespace fc {

class StandInAnalytics : public Analytics {
public:
    StandInAnalytics() = default;
    // Waits for this service's checks still to run; not to be called from one of them.
    ~StandInAnalytics() override;
    StandInAnalytics(const StandInAnalytics&) = delete;
    StandInAnalytics& operator=(const StandInAnalytics&) = delete;

    void CheckDependencies(std::function<void(DependencyStatus)> continuation) override;
    void SetCollectionEnabled(bool enabled) override;
    bool IsCollectionEnabled() const override;

    // Waits until every continuation started so far has returned. From a continuation it
    // returns at once (the others of this service run after it).
    void WaitForChecks();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
#ifndef __EMSCRIPTEN__  // the browser's checks complete at once
    int pending_ = 0;   // checks posted and not yet returned
#endif
    std::atomic<bool> collectionEnabled_{false};
};

}  // namespace fc
