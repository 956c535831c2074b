/*
 * Holds dependency checks open until the test ends them. CheckDependencies only queues its
 * continuation; CompleteChecks takes the whole queue and hands it to the delivery as one batch,
 * while the calls and flags are recorded for the test to read back.
 */
#include "platform/services/fake_analytics.h"

#include <utility>

namespace fc {

FakeAnalytics::~FakeAnalytics() {
    delivery_.Join();
}

void FakeAnalytics::CheckDependencies(std::function<void(DependencyStatus)> continuation) {
    std::lock_guard lock(mutex_);
    // A check without a continuation is counted here but never queued, so CompleteChecks does not
    // include it in its result.
    ++checkCount_;
    if (continuation) pending_.push_back(std::move(continuation));
}

void FakeAnalytics::SetCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        collectionCalls_.push_back(enabled);
    }
    collectionEnabled_.store(enabled);
}

bool FakeAnalytics::IsCollectionEnabled() const {
    return collectionEnabled_.load();
}

void FakeAnalytics::SetDelivery(CallbackDelivery::Mode mode) {
    delivery_.SetMode(mode);
}

int FakeAnalytics::CheckCount() const {
    std::lock_guard lock(mutex_);
    return checkCount_;
}

int FakeAnalytics::CompleteChecks(DependencyStatus status) {
    std::vector<std::function<void(DependencyStatus)>> pending;
    {
        std::lock_guard lock(mutex_);
        // Emptying the queue under the lock and running it afterwards lets a continuation call
        // CheckDependencies again; that new check waits for the next CompleteChecks.
        pending.swap(pending_);
    }
    const int count = static_cast<int>(pending.size());
    if (count > 0) {
        delivery_.Run([pending = std::move(pending), status] {
            for (const auto& continuation : pending) continuation(status);
        });
    }
    return count;
}

std::vector<bool> FakeAnalytics::CollectionCalls() const {
    std::lock_guard lock(mutex_);
    return collectionCalls_;
}

void FakeAnalytics::WaitForDeliveries() {
    delivery_.Join();
}

}  // namespace fc
