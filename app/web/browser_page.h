// The page around the game, as the browser front end sees it: the canvas and its size, the
// pointer and the keys, the page's visibility, the sound's output, and the hooks the page and
// its tests read (contract: Module.showProblem, Module.onFirstFrame, the first-frame mark).
// Everything here is the page's script, reached through small calls; the rest of app/web is
// plain C++.
#pragma once

#include <string>
#include <vector>

namespace fc::app::page {

// --- The canvas -----------------------------------------------------------------------------
struct CanvasSize {
    double cssWidth = 0, cssHeight = 0;  // its size on the page, CSS pixels
    double pixelRatio = 1;               // device pixels per CSS pixel
};
CanvasSize MeasureCanvas();
// The size of the canvas's drawing buffer, in device pixels.
void SetBackingSize(int width, int height);

// --- Input ----------------------------------------------------------------------------------
struct PointerEvent {
    enum Kind { Down = 0, Move = 1, Up = 2, Cancel = 3 } kind = Down;
    double x = 0, y = 0;  // CSS pixels from the canvas's top left
};
// Starts listening: pointer events of the canvas (mouse, touch and pen alike; the first
// pointer down is the one followed until it goes up), the page's visibility (reported at once
// through fc_web_visibility) and the first gesture that unlocks the sound. Keys come through
// the toolchain's key events (web_app.cpp).
void Listen();
// The pointer's events since the last call, in order.
std::vector<PointerEvent> TakePointerEvents();
// True while the page is hidden (another tab, the phone's screen off, the browser minimised).
bool Hidden();

// --- Sound ----------------------------------------------------------------------------------
// Makes the page's audio context (locked until the first gesture); its sample rate, or 0 when
// the browser has no Web Audio.
int OpenSound();
// "locked", "running", "suspended" or "off".
std::string SoundState();
// Holds the sound while the game is away, and lets it go on after.
void PauseSound(bool paused);

// --- The page's hooks -----------------------------------------------------------------------
// Module.showProblem(text), when the page defines it.
void ShowProblem(const std::string& text);
// performance.mark('fishcatch-first-frame'), then Module.onFirstFrame() when defined.
void FirstFrameDrawn();

}  // namespace fc::app::page
