/*
 * Joins the C++ game to the page's script: the EM_JS bodies run in the browser, and the plain
 * functions at the end wrap them for the rest of the app. Listen() has to come first, since it
 * creates Module.fcPage, the state shared by the pointer queue and the sound; without it
 * TakePointerEvents() comes back empty and OpenSound() returns 0. Pointer events are queued as
 * they happen and drained when the game asks. Visibility changes and audio blocks go the other
 * way, calling exported C functions directly.
 */
#include "app/web/browser_page.h"

#include <emscripten/emscripten.h>

namespace fc::app::page {
namespace {

EM_JS(double, fc_canvas_css, (int which), {
    var c = Module['canvas'];
    if (!c) return 0;
    var r = c.getBoundingClientRect();
    if (which == 0) return r.width;
    if (which == 1) return r.height;
    return window.devicePixelRatio || 1;
});

EM_JS(void, fc_canvas_backing, (int w, int h), {
    var c = Module['canvas'];
    if (c && (c.width != w || c.height != h)) {
        // Assigning a canvas's width or height clears its drawing buffer even when the value is
        // the same, hence the comparison first.
        c.width = w;
        c.height = h;
    }
});

// The page's listeners. Pointer events only (no mouse or touch listeners), so a touch never
// arrives twice as a made-up mouse click; the canvas takes no touch gestures, so the page
// neither scrolls nor zooms under a drag.
EM_JS(void, fc_listen, (), {
    var c = Module['canvas'];
    // The page's canvas (Module.canvas) is the one the toolchain's calls name "!canvas".
    if (typeof specialHTMLTargets != 'undefined') specialHTMLTargets['!canvas'] = c;
    var s = Module['fcPage'] = {pointer : [], held : null, audio : null, unlocked : false};
    function at(e, kind) {
        var r = c.getBoundingClientRect();
        s.pointer.push(kind, e.clientX - r.left, e.clientY - r.top);
    }
    function unlock() {
        if (s.unlocked || !s.audio) return;
        s.unlocked = true;
        // On a hidden page the context is left alone, but unlocked is already set, so
        // fc_pause_sound(0) resumes it on return.
        if (!document.hidden) s.audio.resume();
    }
    c.style.touchAction = 'none';
    c.style.userSelect = 'none';
    c.style.webkitUserSelect = 'none';
    c.style.webkitTouchCallout = 'none';
    c.addEventListener(
        'contextmenu', function(e) { e.preventDefault(); });
    c.addEventListener(
        'pointerdown', function(e) {
            unlock();
            if (s.held != null || (e.pointerType == 'mouse' && e.button != 0)) return;
            s.held = e.pointerId;
            try {
                // Capture keeps moves and the release coming here when the pointer leaves the
                // canvas mid-drag. The call throws for a pointer that is no longer active; the
                // press is still queued then.
                c.setPointerCapture(e.pointerId);
            } catch (err) {
            }
            e.preventDefault();
            at(e, 0);
        });
    c.addEventListener(
        'pointermove', function(e) {
            if (e.pointerId == s.held) at(e, 1);
        });
    var up = function(e) {
        // A captured pointer's release fires pointerup and then lostpointercapture; held is null
        // by the second, so one release is queued.
        if (e.pointerId != s.held) return;
        s.held = null;
        at(e, e.type == 'pointercancel' ? 3 : 2);
    };
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
    c.addEventListener('lostpointercapture', up);
    window.addEventListener('keydown', unlock);
    // The game pauses (and its store is written) at once, not at the next frame: a page that
    // goes may get none.
    document.addEventListener(
        'visibilitychange', function() {
            if (document.hidden) s.held = null;  // the game lets go of the pointer while away
            Module['_fc_web_visibility'](document.hidden ? 1 : 0);
        });
    window.addEventListener(
        'pagehide', function() {
            s.held = null;
            Module['_fc_web_visibility'](1);
        });
    window.addEventListener(
        'pageshow', function() { Module['_fc_web_visibility'](document.hidden ? 1 : 0); });
});

// `out` is a byte address and HEAPF64 is indexed in doubles, hence the shift by 3. `cap` must be a
// multiple of three, or an event could be split between two calls.
EM_JS(int, fc_take_pointer, (double* out, int cap), {
    var s = Module['fcPage'];
    if (!s) return 0;
    var n = Math.min(cap, s.pointer.length);
    for (var i = 0; i < n; i++) HEAPF64[(out >> 3) + i] = s.pointer[i];
    s.pointer.splice(0, n);
    return n;
});

EM_JS(int, fc_hidden, (), { return document.hidden ? 1 : 0; });

EM_JS(int, fc_open_sound, (), {
    var s = Module['fcPage'];
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!s || !Context) return 0;
    try {
        s.audio = new Context({latencyHint : 'interactive'});
    } catch (e) {
        // s.audio is still null here, so fc_sound_state() reports 0, off.
        return 0;
    }
    // The mix is pulled on this thread, a block at a time, as the device asks.
    var node = s.audio.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function(e) {
        var frames = e.outputBuffer.length;
        // The byte address becomes a float index; a null stays 0 and plays as silence. Samples are
        // interleaved, so frame 5 is read from p + 10 for the left and p + 11 for the right.
        var p = Module['_fc_web_audio_pull'](frames) >> 2;
        var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        for (var i = 0; i < frames; i++) {
            left[i] = p ? HEAPF32[p + 2 * i] : 0;
            right[i] = p ? HEAPF32[p + 2 * i + 1] : 0;
        }
    };
    node.connect(s.audio.destination);
    s.audioNode = node;
    return s.audio.sampleRate | 0;
});

// 0 off, 1 locked, 2 running, 3 suspended.
EM_JS(int, fc_sound_state, (), {
    var s = Module['fcPage'];
    if (!s || !s.audio) return 0;
    if (!s.unlocked) return 1;
    return s.audio.state == 'running' ? 2 : 3;
});

// Before the first gesture a resume is skipped here; unlock() does it when the gesture comes.
EM_JS(void, fc_pause_sound, (int paused), {
    var s = Module['fcPage'];
    if (!s || !s.audio) return;
    s.paused = !!paused;
    if (paused)
        s.audio.suspend();
    else if (s.unlocked)
        s.audio.resume();
});

EM_JS(void, fc_show_problem, (const char* text), {
    var t = UTF8ToString(text);
    if (typeof Module['showProblem'] == 'function') Module['showProblem'](t);
});

EM_JS(void, fc_first_frame, (), {
    if (typeof performance != 'undefined' && performance.mark)
        performance.mark('fishcatch-first-frame');
    if (typeof Module['onFirstFrame'] == 'function') Module['onFirstFrame']();
});

}  // namespace

CanvasSize MeasureCanvas() {
    return {fc_canvas_css(0), fc_canvas_css(1), fc_canvas_css(2)};
}

void SetBackingSize(int width, int height) {
    fc_canvas_backing(width, height);
}

void Listen() {
    fc_listen();
}

std::vector<PointerEvent> TakePointerEvents() {
    std::vector<PointerEvent> out;
    double buf[3 * 64];
    for (;;) {
        const int n = fc_take_pointer(buf, 3 * 64);
        for (int i = 0; i + 2 < n; i += 3)
            out.push_back({static_cast<PointerEvent::Kind>(static_cast<int>(buf[i])), buf[i + 1],
                           buf[i + 2]});
        // A partly filled buffer means the queue is drained. With 70 events waiting (210 numbers)
        // the first pass takes 192 and the second 18, then returns; with exactly 64 events a
        // second pass reads 0.
        if (n < 3 * 64) return out;
    }
}

bool Hidden() {
    return fc_hidden() != 0;
}

int OpenSound() {
    return fc_open_sound();
}

std::string SoundState() {
    switch (fc_sound_state()) {
        case 1:
            return "locked";
        case 2:
            return "running";
        case 3:
            return "suspended";
        default:
            return "off";
    }
}

void PauseSound(bool paused) {
    fc_pause_sound(paused ? 1 : 0);
}

void ShowProblem(const std::string& text) {
    fc_show_problem(text.c_str());
}

void FirstFrameDrawn() {
    fc_first_frame();
}

}  // namespace fc::app::page
