// The desktop's analytics service: nothing is collected or sent anywhere. It only behaves like
// a real service at start-up: the dependency check completes on a thread of its own, always
// as Available, and the collection switch is remembered.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/analytics.h"

namespace fc {

class StandInAnalytics : public Analytics {
public:
    StandInAnalytics() = default;
    ~StandInAnalytics() override;  // waits for running checks
    StandInAnalytics(const StandInAnalytics&) = delete;
    StandInAnalytics& operator=(const StandInAnalytics&) = delete;

    void CheckDependencies(std::function<void(DependencyStatus)> continuation) override;
    void SetCollectionEnabled(bool enabled) override;
    bool IsCollectionEnabled() const override;

    // Waits until every continuation started so far has returned. Not from a continuation.
    void WaitForChecks();

private:
    std::mutex mutex_;
    std::vector<std::thread> checks_;
    std::atomic<bool> collectionEnabled_{false};
};

}  // namespace fc
