/*
 * Turns each co_await of a timed sequence into a wait record stamped from a shared clock. The
 * world sets that clock before resuming a sequence, then tests the record in its sequence passes.
 */
#include "platform/core/sequence.h"

#include <cstdio>
#include <exception>

namespace fc {

namespace {
SequenceClock g_clock;
}

const SequenceClock& CurrentSequenceClock() {
    return g_clock;
}
void SetSequenceClock(const SequenceClock& clock) {
    g_clock = clock;
}

using Kind = SequenceWait::Kind;

// At game time 10, a 2-second wait wakes at 12. Even zero seconds lasts until a later frame:
// issued during frame 5 it carries 6, and the pass needs issuedFrame <= frameCount.
TimedSequence::WaitAwaiter TimedSequence::promise_type::await_transform(WaitForSeconds w) {
    return {task, {Kind::GameSeconds, g_clock.gameTime + w.seconds, g_clock.frame, {}}};
}
TimedSequence::WaitAwaiter TimedSequence::promise_type::await_transform(WaitForUnscaledSeconds w) {
    return {task, {Kind::UnscaledSeconds, g_clock.unscaledTime + w.seconds, g_clock.frame, {}}};
}
// The end-of-frame pass ignores issuedFrame, so this can end in the frame that issued it.
TimedSequence::WaitAwaiter TimedSequence::promise_type::await_transform(WaitForEndOfFrame) {
    return {task, {Kind::EndOfFrame, 0, g_clock.frame, {}}};
}
TimedSequence::WaitAwaiter TimedSequence::promise_type::await_transform(WaitForNextFrame) {
    return {task, {Kind::NextFrame, 0, g_clock.frame, {}}};
}
// Not polled in the issuing frame, even if already true.
TimedSequence::WaitAwaiter TimedSequence::promise_type::await_transform(WaitUntil w) {
    return {task, {Kind::Until, 0, g_clock.frame, std::move(w.condition)}};
}

void TimedSequence::promise_type::unhandled_exception() {
    std::fprintf(stderr, "fatal: an exception escaped a timed sequence\n");
    std::terminate();
}

}  // namespace fc
