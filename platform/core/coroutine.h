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
