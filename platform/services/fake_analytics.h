// An analytics service for tests: dependency checks wait until the test completes them, on
// the test's thread or on a thread of their own.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/callback_delivery.h"

namespace fc {

class FakeAnalytics : public Analytics {
public:
    ~FakeAnalytics() override;

    void CheckDependencies(std::function<void(DependencyStatus)> continuation) override;
    void SetCollectionEnabled(bool enabled) override;
    bool IsCollectionEnabled() const override;

    // --- Test side ---
    void SetDelivery(CallbackDelivery::Mode mode);
    int CheckCount() const;  // CheckDependencies calls so far
    // Runs the continuations of every check not yet completed with `status`; returns how many.
    int CompleteChecks(DependencyStatus status);
    // Every SetCollectionEnabled argument, in order.
    std::vector<bool> CollectionCalls() const;
    // Waits until continuations delivered on other threads have returned.
    void WaitForDeliveries();

private:
    CallbackDelivery delivery_;
    mutable std::mutex mutex_;
    int checkCount_ = 0;
    std::vector<std::function<void(DependencyStatus)>> pending_;
    std::vector<bool> collectionCalls_;
    std::atomic<bool> collectionEnabled_{false};
};

}  // namespace fc
