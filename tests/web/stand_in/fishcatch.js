// A stand-in for the game's web build, for working on the page and its tests before (or without)
// the real build: it keeps the page's side of the contract (Module.canvas, arguments,
// instantiateWasm, showProblem, onFirstFrame, performance mark, fc_web_status through ccall,
// progress under fishcatch/ keys in localStorage, one saving tab through navigator.locks) and
// draws a road and three boxes with WebGL. Never shipped: scripts/web_test.sh --stand-in only.
"use strict";
(function () {
  var M = window.Module;
  var args = M.arguments || [];
  var opt = function (name) { var i = args.indexOf(name); return i >= 0 ? args[i + 1] : null; };
  var autoplay = args.indexOf("--autoplay") >= 0;
  var levelsWanted = opt("--levels") ? Number(opt("--levels")) : 0;
  var s = {
    frames: 0, gameTime: 0, level: 0, levelsCompleted: 0, coins: 0, pages: [], paused: false,
    hidden: document.visibilityState === "hidden", storage: "memory",
    boxX: [-1.2, 0, 1.2]
  };
  var saving = false;
  var whole = function (v) { return /^[0-9]{1,9}$/.test(v || "") ? Number(v) : 0; };
  var storable = false;
  function load() {
    try {
      localStorage.setItem("fishcatch/probe", "1");
      localStorage.removeItem("fishcatch/probe");
      storable = true;
      s.level = whole(localStorage.getItem("fishcatch/LevelsFinished"));
      s.coins = whole(localStorage.getItem("fishcatch/totalCoins"));
    } catch (e) {
      if (M.showProblem) M.showProblem("The browser keeps no storage for this page: progress is not saved.");
    }
  }
  function save() {
    if (!saving) return;
    localStorage.setItem("fishcatch/LevelsFinished", String(s.level));
    localStorage.setItem("fishcatch/totalCoins", String(s.coins));
  }
  function complete() {
    s.levelsCompleted++;
    s.coins += 1000;
    s.level++;
    save();
    s.pages = ["LevelComplete"];
  }

  function start() {
    var canvas = M.canvas;
    var gl = canvas.getContext("webgl", { alpha: false, antialias: false });
    if (!gl) {
      if (M.showProblem) M.showProblem("This browser has no WebGL: the game cannot draw.");
      return;
    }
    load();
    var hold = function () {
      s.storage = "local";
      saving = true;
      return new Promise(function () {});  // kept for as long as the page lives
    };
    var audio = window.AudioContext ? new AudioContext() : null, unlocked = false;
    var audioState = function () {
      if (!audio) return "off";
      if (!unlocked) return "locked";
      return audio.state === "running" ? "running" : "suspended";
    };
    Object.defineProperty(s, "audio", { enumerable: true, get: audioState });
    var unlock = function () {
      if (!audio || unlocked) return;
      unlocked = true;
      if (!s.hidden) audio.resume();
    };
    window.addEventListener("pointerdown", unlock, true);
    window.addEventListener("keydown", unlock, true);
    if (navigator.locks && storable) {
      navigator.locks.request("fishcatch/progress", { ifAvailable: true }, function (lock) {
        if (lock) return hold();
        if (M.showProblem) M.showProblem("Another tab has the game open: progress here is not saved.");
        return null;
      });
    }
    document.addEventListener("visibilitychange", function () {
      s.hidden = document.visibilityState === "hidden";
      if (audio && unlocked) { if (s.hidden) audio.suspend(); else audio.resume(); }
    });
    var drag = null;
    var ref = function (ev) {
      var r = canvas.getBoundingClientRect();
      return { x: (ev.clientX - r.left) / r.width * 1080, y: (ev.clientY - r.top) / r.height * 1920 };
    };
    canvas.addEventListener("pointerdown", function (ev) {
      var p = ref(ev);
      if (s.pages.length && Math.abs(p.x - 540) < 280 && Math.abs(p.y - 1260) < 85) {
        s.pages = [];
        return;
      }
      drag = p;
    });
    canvas.addEventListener("pointermove", function (ev) {
      if (!drag || s.pages.length) return;
      var p = ref(ev);
      for (var i = 0; i < 3; i++) s.boxX[i] += (p.x - drag.x) / 100;
      drag = p;
    });
    window.addEventListener("pointerup", function () { drag = null; });
    window.addEventListener("keydown", function (ev) { if (ev.code === "KeyF" && !s.pages.length) complete(); });
    var rect = function (x0, y0, x1, y1, c) {  // reference pixels, origin top left
      var w = canvas.width / 1080, h = canvas.height / 1920;
      gl.scissor(Math.round(x0 * w), Math.round(canvas.height - y1 * h),
                 Math.round((x1 - x0) * w), Math.round((y1 - y0) * h));
      gl.clearColor(c[0], c[1], c[2], 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    };
    var last = 0;
    function frame(now) {
      var dpr = window.devicePixelRatio || 1;
      var w = Math.round(canvas.clientWidth * dpr), h = Math.round(canvas.clientHeight * dpr);
      if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
      var dt = last ? Math.min((now - last) / 1000, 0.1) : 0;
      last = now;
      s.paused = s.hidden;
      if (!s.paused) {
        s.gameTime += dt;
        if (autoplay && (!levelsWanted || s.levelsCompleted < levelsWanted)) {
          if (s.pages.length) s.pages = [];
          else if (s.gameTime > (s.levelsCompleted + 1) * 0.3) complete();
        }
      }
      gl.disable(gl.SCISSOR_TEST);
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.clearColor(0.1, 0.14, 0.22, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.enable(gl.SCISSOR_TEST);
      for (var cell = 0; cell < 96; cell++) {  // a sky of many shades above, like a lit scene
        var cx0 = (cell % 8) * 135, cy0 = Math.floor(cell / 8) * 64;
        rect(cx0, cy0, cx0 + 135, cy0 + 64,
             [0.05 + (cell % 8) * 0.035, 0.1 + Math.floor(cell / 8) * 0.035, 0.3]);
      }
      rect(300, 0, 780, 1920, [0.25, 0.27, 0.3]);
      rect(420, 1500, 660, 1700, [0.27, 0.35, 0.63]);  // the carrier, in the middle
      var colours = [[0.92, 0.24, 0.24], [0.98, 0.82, 0.16], [0.24, 0.78, 0.35]];
      for (var i = 0; i < 3; i++) {
        var cx = 540 + s.boxX[i] * 160;
        rect(cx - 70, 1400, cx + 70, 1520, colours[i]);
      }
      if (s.pages.length) rect(260, 1175, 820, 1345, [0.98, 0.62, 0.12]);
      s.frames++;
      if (s.frames === 1) {
        performance.mark("fishcatch-first-frame");
        if (M.onFirstFrame) M.onFirstFrame();
      }
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  }

  M.ccall = function (name) {
    if (name !== "fc_web_status") throw new Error("no function " + name);
    return JSON.stringify(s);
  };
  var begin = function () {
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
    else start();
  };
  if (M.instantiateWasm) {
    M.instantiateWasm({}, function () { begin(); });
  } else {
    begin();
  }
})();
