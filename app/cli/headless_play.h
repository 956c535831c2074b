// The game with no window, as fast as the machine goes: a script, N frames, or the autoplay
// bot over a number of levels, printing a line per attempt and the totals.
#pragma once

#include <memory>
#include <string>

#include "app/cli/options.h"
#include "platform/store/sqlite_store.h"

namespace fc::app {

// The exit code of a run that went as asked but could not save all of its progress.
inline constexpr int kProgressNotSaved = 3;

// The process's exit code: 0 when the run went as asked.
int RunHeadless(const Options& options);

// The progress file at path, its faults told on stderr ("fishcatch: ...") also when the log is
// not echoed there.
std::unique_ptr<SqliteStore> OpenProgressStore(const std::string& path);

}  // namespace fc::app
