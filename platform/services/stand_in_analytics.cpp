#include "platform/services/stand_in_analytics.h"

#include <utility>

#include "platform/core/log.h"

namespace fc {

StandInAnalytics::~StandInAnalytics() {
    WaitForChecks();
}

void StandInAnalytics::CheckDependencies(std::function<void(DependencyStatus)> continuation) {
    std::lock_guard lock(mutex_);
    checks_.emplace_back([done = std::move(continuation)] {
        if (done) done(DependencyStatus::Available);
    });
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
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        running.swap(checks_);
    }
    for (std::thread& t : running) t.join();
}

}  // namespace fc
