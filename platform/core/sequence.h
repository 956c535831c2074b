// Timed sequences: coroutines that wait in game time and read top to bottom.
//
//   TimedSequence GameManager::Show() {
//       PlayJingle();
//       co_await WaitForSeconds(2.0f);   // game time: stands still at time scale 0
//       co_await RevealKey();            // a nested sequence runs to its end first
//       ShowPage();
//   }
//
// A sequence is started by its owner component (Component::StartSequence) and runs at once up
// to its first wait. It ends with its owner: hiding the owner's object or destroying it ends the
// sequence; it never resumes afterwards. Waits resume in the world's sequence stage (after
// scheduled calls), except WaitForEndOfFrame, which resumes after rendering.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/coroutine.h"
#include "platform/core/ids.h"

namespace fc {

class Component;

// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, GameSeconds, UnscaledSeconds, EndOfFrame, NextFrame, Until };
    Kind kind = Kind::None;
    double wakeAt = 0;  // game or unscaled time, by kind
    uint64_t issuedFrame = 0;
    std::function<bool()> until;
};

// The runtime's record of one running top-level sequence.
struct SequenceTask {
    uint64_t id = 0;
    ObjectId owner;      // the owner component's object
    int ownerSlot = -1;  // the owner component's slot on that object
    co::coroutine_handle<> root;
    co::coroutine_handle<> leaf;  // the innermost suspended coroutine
    SequenceWait wait;
    bool running = false;
    bool finished = false;
    bool cancelled = false;
};

// The constructors let WaitForSeconds(s) compile on compilers without aggregate
// initialisation from parentheses.
struct WaitForSeconds {
    constexpr WaitForSeconds(float s) : seconds(s) {}  // NOLINT(google-explicit-constructor)
    float seconds;
};
struct WaitForUnscaledSeconds {
    constexpr WaitForUnscaledSeconds(float s)
        : seconds(s) {}  // NOLINT(google-explicit-constructor)
    float seconds;
};
struct WaitForEndOfFrame {};
struct WaitForNextFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // polled once per frame in the sequence stage
};

// Set by the runtime: the current frame and clocks, for the waits.
struct SequenceClock {
    double gameTime = 0;
    double unscaledTime = 0;
    uint64_t frame = 0;
};
const SequenceClock& CurrentSequenceClock();
void SetSequenceClock(const SequenceClock& clock);  // the world, each frame

class TimedSequence {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        SequenceTask* task;
        SequenceWait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(co::coroutine_handle<> h) {
            task->leaf = h;
            task->wait = std::move(wait);
        }
        void await_resume() const noexcept {}
    };

    // Owns the nested sequence while the parent waits on it.
    struct NestedAwaiter {
        Handle child;
        SequenceTask* task;
        NestedAwaiter(Handle h, SequenceTask* t) : child(h), task(t) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept
            : child(std::exchange(o.child, {})), task(o.task) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
#if FC_CO_SYMMETRIC_TRANSFER
        co::coroutine_handle<> await_suspend(co::coroutine_handle<> parent);
#else
        // Runs the child until it first waits; false (the parent goes on) when it finished.
        bool await_suspend(co::coroutine_handle<> parent);
#endif
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
#if FC_CO_SYMMETRIC_TRANSFER
        co::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.task) p.task->finished = true;
            return co::noop_coroutine();
        }
#else
        // A nested sequence stays at its end; whoever resumed it goes on with its parent.
        void await_suspend(Handle h) noexcept {
            auto& p = h.promise();
            if (!p.continuation && p.task) p.task->finished = true;
        }
#endif
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceTask* task = nullptr;
        co::coroutine_handle<> continuation;

        TimedSequence get_return_object() { return TimedSequence(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForUnscaledSeconds w);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(WaitForNextFrame);
        WaitAwaiter await_transform(WaitUntil w);
        NestedAwaiter await_transform(TimedSequence&& child) { return {child.Release(), task}; }
    };

    TimedSequence() = default;
    TimedSequence(TimedSequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedSequence& operator=(TimedSequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence() {
        if (handle_) handle_.destroy();
    }

    bool Valid() const {
        return static_cast<bool>(handle_);
    }
    Handle Release() {
        return std::exchange(handle_, {});
    }

private:
    explicit TimedSequence(Handle h) : handle_(h) {}
    Handle handle_;
};

#if FC_CO_SYMMETRIC_TRANSFER
inline co::coroutine_handle<> TimedSequence::NestedAwaiter::await_suspend(
    co::coroutine_handle<> parent) {
    auto& p = child.promise();
    p.continuation = parent;
    p.task = task;
    return child;
}
#else
inline bool TimedSequence::NestedAwaiter::await_suspend(co::coroutine_handle<> parent) {
    auto& p = child.promise();
    p.continuation = parent;
    p.task = task;
    child.resume();
    return !child.done();
}
#endif

}  // namespace fc
