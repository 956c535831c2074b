// The site around the game: what the first visit downloads against the budget, the offline
// start from the service worker, the manifest and its icons, the server's types.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { after, before, describe, test } from "node:test";
import { SITE, VIEWPORT, decodePng, launch, openGame, startSite, waitForGame } from "./browser.mjs";

const BUDGET = 1000000;  // bytes, gzip -9, as the size report counts them

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// A first visit on a server of its own: the page plays and the service worker has kept the
// site. Resolves to what the server sent in full ("200 /path") and the open page.
async function firstVisit() {
  const sent = [];
  const site = await startSite((st, url) => sent.push(`${st} ${url}`));
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await openGame(context, site.url);
  await waitForGame(page);
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.active || !navigator.serviceWorker.controller) return false;
    const keys = (await caches.keys()).filter((k) => k.startsWith("fishcatch-"));
    return keys.length === 1 && (await (await caches.open(keys[0])).keys()).length >= 8;
  }, null, { timeout: 15000, polling: 200 });
  return { site, context, page, sent };
}

describe("the site", () => {
  test("the first visit downloads each file once, within the budget", async () => {
    const { site, context, sent } = await firstVisit();
    const full = sent.filter((l) => l.startsWith("200 "))
      .map((l) => l.slice(4).split("?")[0].replace(/^\/$/, "/index.html"));
    assert.deepEqual(sent.filter((l) => !/^(200|304) /.test(l)), [], "every request is answered");
    const twice = full.filter((p, i) => full.indexOf(p) !== i);
    assert.deepEqual(twice, [], "no file is downloaded twice");
    let sum = 0;
    const rows = full.map((p) => {
      const file = path.join(SITE, p);
      const gz = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
      sum += gz;
      return `${p} ${gz}`;
    });
    console.log(`web: the first visit downloads ${(sum / 1000).toFixed(1)} KB with gzip -9 ` +
                `(${rows.join(", ")})`);
    assert.ok(sum <= BUDGET, `${sum} bytes gzip -9, over the budget of ${BUDGET}`);
    for (const f of ["/index.html", "/fishcatch.js", "/fishcatch.wasm", "/sw.js", "/manifest.webmanifest"]) {
      assert.ok(full.includes(f), `${f} is part of the first visit`);
    }
    await context.close();
    await site.close();
  });

  test("offline: with the network and the server gone, a reload still starts the game", async () => {
    const { site, context, page } = await firstVisit();
    await site.close();
    await context.setOffline(true);
    await page.reload();
    const s = await waitForGame(page, 15000);
    assert.ok(s.frames >= 3, "the game draws with no network");
    await page.goto(new URL("?autoplay=1", page.url()).href);
    await waitForGame(page, 15000);
    await context.close();
  });

  test("the server sends the types browsers insist on", async () => {
    const site = await startSite();
    const want = {
      "fishcatch.wasm": "application/wasm", "manifest.webmanifest": "application/manifest+json",
      "fishcatch.js": "text/javascript", "sw.js": "text/javascript", "index.html": "text/html",
      "icons/icon-192.png": "image/png",
    };
    for (const [file, type] of Object.entries(want)) {
      const r = await fetch(site.url + file);
      assert.equal(r.status, 200, file);
      assert.ok(r.headers.get("content-type").startsWith(type), `${file}: ${r.headers.get("content-type")}`);
    }
    // Sent as they stand (a URL parser would fold the dots away first).
    const raw = (p) => new Promise((resolve, reject) => {
      http.get(new URL(site.url), { path: p }, (r) => { r.resume(); resolve(r.statusCode); })
        .on("error", reject);
    });
    for (const bad of ["/../../README.md", "/%2e%2e/%2e%2e/README.md", "/icons/..%2f..%2fREADME.md",
                       "/nothing-here.js", "/%zz"]) {
      assert.equal(await raw(bad), 404, `${bad} is not served`);
    }
    await site.close();
  });

  test("the manifest installs in portrait, full screen, with icons of its sizes", () => {
    const m = JSON.parse(fs.readFileSync(path.join(SITE, "manifest.webmanifest"), "utf8"));
    assert.equal(m.orientation, "portrait");
    assert.ok(["fullscreen", "standalone"].includes(m.display));
    assert.ok(m.name && m.short_name && m.start_url && m.theme_color && m.background_color);
    for (const purpose of ["any", "maskable"]) {
      for (const size of [192, 512]) {
        const icon = m.icons.find((i) => i.purpose === purpose && i.sizes === `${size}x${size}`);
        assert.ok(icon, `a ${purpose} icon of ${size}`);
        const png = decodePng(fs.readFileSync(path.join(SITE, icon.src)));
        assert.equal(png.width, size);
        assert.equal(png.height, size);
        const alpha = (x, y) => png.rgba[(y * size + x) * 4 + 3];
        // A maskable icon fills to its edges; the other has clear rounded corners.
        assert.equal(alpha(0, 0), purpose === "maskable" ? 255 : 0, `${icon.src}: its corner`);
        assert.equal(alpha(size / 2, size / 2), 255, `${icon.src}: its middle`);
        // The coin's gold is in the picture, inside the circle a launcher may cut it to.
        let gold = 0;
        for (let y = 0; y < size; y++) {
          for (let x = 0; x < size; x++) {
            const i = (y * size + x) * 4, [r, g, b] = png.rgba.subarray(i, i + 3);
            if (r > 200 && g > 160 && b < 100 && Math.hypot(x - size / 2, y - size / 2) < size * 0.4) gold++;
          }
        }
        assert.ok(gold > size * size * 0.05, `${icon.src}: the coin is there (${gold} pixels)`);
      }
    }
  });
});
