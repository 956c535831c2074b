// What the browser tests share: Debian's Chromium headless with WebGL through SwiftShader, the
// site served on 127.0.0.1, the game's status, and the canvas's pixels.
import path from "node:path";
import zlib from "node:zlib";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serveSite } from "../../scripts/web_serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = process.env.FISHCATCH_SITE || path.resolve(here, "../../build-web/site");
const EXECUTABLE = process.env.FISHCATCH_CHROMIUM || "/usr/bin/chromium";

// The picture a test looks at: portrait, the game's own 9:16, so the game fills the canvas.
export const VIEWPORT = { width: 360, height: 640 };

export async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: EXECUTABLE,
    headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", ...extraArgs],
  });
}

// The site on a free port of its own: a new origin, so nothing stored by another test is seen.
// `log(status, url)` hears every answer it sends.
export function startSite(log) {
  return serveSite(SITE, { log });
}

// The site and a browser for the tests of one file: started before them, closed after them.
// `web.browser` and `web.site` are there once the tests run; `web.openPage(query)` opens a page
// of the game (at the site's address + `query`) in a new context of the player's viewport.
export function siteAndBrowser() {
  const web = {
    browser: null,
    site: null,
    async openPage(query = "") {
      const context = await web.browser.newContext({ viewport: VIEWPORT });
      const page = await openGame(context, web.site.url + query);
      return { context, page };
    },
  };
  before(async () => {
    web.site = await startSite();
    web.browser = await launch();
  });
  after(async () => {
    await web.browser?.close();
    await web.site?.close();
  });
  return web;
}

// A page of the game with every console error and uncaught exception collected in `errors`.
export async function openGame(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on("console", (m) => { if (m.type() === "error") page.errors.push(m.text()); });
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.goto(url);
  return page;
}

// The game's status (frames, gameTime, level, pages, boxX, …), or null before it runs.
export function status(page) {
  return page.evaluate(() => {
    try {
      const M = window.Module;
      if (!M || typeof M.ccall !== "function") return null;
      return JSON.parse(M.ccall("fc_web_status", "string", [], []));
    } catch {
      return null;
    }
  });
}

// Polls the status until `ok(status)` holds; fails naming `what` and the last status.
export async function waitForStatus(page, what, ok, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let s = null;
  for (;;) {
    s = await status(page);
    if (s && ok(s)) return s;
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}; last status ${JSON.stringify(s)}; ` +
                      `page errors: ${JSON.stringify(page.errors || [])}`);
    }
    await page.waitForTimeout(50);
  }
}

// The game is up: it has drawn a few frames.
export function waitForGame(page, timeoutMs) {
  return waitForStatus(page, "the game's first frames", (s) => s.frames >= 3, timeoutMs);
}

// The visible problem message ("" when none is shown).
export function problemText(page) {
  return page.evaluate(() => {
    const p = document.getElementById("problem");
    return p && p.classList.contains("shown") ? p.textContent.trim() : "";
  });
}

// A small PNG reader for screenshots (8-bit RGB or RGBA, not interlaced): { width, height, rgba }.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("latin1", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error("PNG: only 8-bit, not interlaced");
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error(`PNG: colour type ${data[9]} not read here`);
    } else if (type === "IDAT") {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), at = 0;
  for (let y = 0; y < height; y++) {
    const filter = raw[at++], line = Buffer.from(raw.subarray(at, at + stride));
    at += stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 4; k++) {
        out[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
      }
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

// The canvas as the player sees it.
export async function canvasPixels(page) {
  return decodePng(await page.locator("#game").screenshot());
}

// Hue (degrees), saturation and value (0…1) of one pixel.
export function hsv(px, i) {
  const r = px[i] / 255, g = px[i + 1] / 255, b = px[i + 2] / 255;
  const mx = Math.max(r, g, b), mn = Math.min(r, g, b), d = mx - mn;
  let h = 0;
  if (d > 0) {
    if (mx === r) h = 60 * (((g - b) / d + 6) % 6);
    else if (mx === g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
  }
  return { h, s: mx > 0 ? d / mx : 0, v: mx };
}
