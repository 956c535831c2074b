// The game in a window (SDL2, OpenGL ES 2): what `fishcatch --window` and `fishcatch-desktop`
// run. No SDL or GL header comes in through here.
//
// In the window the game runs in real time: a frame per vsync (or per 1/60 s when the display
// does not pace it), steps capped so a stall is never caught up in a burst, nothing stepped
// while the window is minimised or out of focus. Mouse and touch are the pointer; F11 toggles
// full screen. Progress is kept in the player's progress file (--store names another).
//
// --screenshot FILE runs N frames (--frames, 120 when not given) of a fixed 1/60 s each as fast
// as they render, so the picture is the same on every run, writes the window's picture after
// the last and exits. It keeps progress in memory unless --store is given, plays silent, and
// renders offscreen when there is no display.
//
// With no display (and no screenshot asked for) it says so and plays the headless autoplay.
#pragma once

#include "app/cli/options.h"

namespace fc::app {

int RunDesktop(const Options& options);

}  // namespace fc::app
