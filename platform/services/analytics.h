// The analytics service. The game only starts it and switches data collection on.
//
// Threads: the dependency check's continuation may run on a thread other than the frame
// thread. SetCollectionEnabled and IsCollectionEnabled may be called from any thread, so the
// continuation can switch collection on directly; anything else it does goes through the
// frame thread (MainThreadQueue).
#pragma once

#include <functional>

namespace fc {

enum class DependencyStatus {
    Available,  // the service can run
    Failed,     // something it needs is missing and could not be repaired
};

class Analytics {
public:
    virtual ~Analytics() = default;

    // Checks, and repairs where it can, what the service needs on this device; returns at once.
    // `continuation` is called exactly once with the outcome.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> continuation) = 0;
    // Switches the collection of analytics data on or off.
    virtual void SetCollectionEnabled(bool enabled) = 0;
    // Whether collection is switched on; off until switched on.
    virtual bool IsCollectionEnabled() const = 0;
};

}  // namespace fc
