// Runs as fishcatch.js starts. While the game's code is still downloading and compiling, the
// browser is asked for a WebGL context once and lets it go: the graphics process it starts
// then is up when the game makes its own context, which is the slowest step of the start.
setTimeout(function() {
  try {
    var gl = document.createElement('canvas').getContext('webgl');
    var lose = gl && gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  } catch (e) {
  }
}, 0);
