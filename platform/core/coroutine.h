// One place for the coroutine header: the web toolchain's library only ships the
// experimental one.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace fc::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace fc::co
#else
#include <experimental/coroutine>
namespace fc::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace fc::co
#endif

// Symmetric transfer (an await_suspend that hands over to another coroutine) compiles to a
// tail call. WebAssembly without the tail-call feature (the web build: older phone browsers
// lack it) has none: there the sequences hand over through their driver instead
// (TimedSequence in platform/core/sequence.h, World::ResumeTask).
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define FC_CO_SYMMETRIC_TRANSFER 0
#else
#define FC_CO_SYMMETRIC_TRANSFER 1
#endif
