// The game with no window, as fast as the machine goes: a script, N frames, or the autoplay
// bot over a number of levels, printing a line per attempt and the totals.
#pragma once

#include "app/cli/options.h"

namespace fc::app {

// The process's exit code: 0 when the run went as asked.
int RunHeadless(const Options& options);

}  // namespace fc::app
