// A run of `fishcatch` that wants the window (--window, --screenshot) is played by
// `fishcatch-desktop`, the program next to it that has the window: `fishcatch` itself links no
// SDL and no GL, so it runs on a machine without them.
#pragma once

namespace fc::app {

// Replaces this process with `fishcatch-desktop` from the folder this program lives in, given
// the same arguments (no shell). Returns only when that cannot be done, having said why on
// stderr; the return value is then the exit code.
int HandOverToDesktop(char** argv);

}  // namespace fc::app
