// What the page says when the game cannot run: a failed download of the game's .wasm or .js, a
// browser without WebGL or without WebAssembly; and the address's options checked before they
// reach the game.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
  VIEWPORT, openGame, problemText, siteAndBrowser, waitForGame, waitForStatus,
} from "./browser.mjs";

const web = siteAndBrowser();

// Opens the page with `setUp(context)` applied first and waits for the message it shows.
async function messageOf(setUp) {
  const context = await web.browser.newContext({ viewport: VIEWPORT });
  await setUp(context);
  const page = await openGame(context, web.site.url);
  await page.waitForFunction(() => document.getElementById("problem").classList.contains("shown"),
                             null, { timeout: 15000 });
  const text = await problemText(page);
  // Readable: on screen, over the canvas, with the loading look gone.
  const box = await page.locator("#problem").boundingBox();
  assert.ok(box && box.width > 100 && box.height > 30, `the message is on screen: ${JSON.stringify(box)}`);
  assert.ok(await page.locator("#loading.done").count(), "the loading look makes way");
  await context.close();
  return text;
}

describe("when the game cannot run, the page says so", () => {
  const cases = [
    {
      fault: "the .wasm does not download (404)",
      setUp: (c) => c.route("**/fishcatch.wasm", (r) => r.fulfill({ status: 404, body: "" })),
      says: /could not be downloaded/i,
    },
    {
      fault: "the .wasm download breaks off",
      setUp: (c) => c.route("**/fishcatch.wasm", (r) => r.abort("connectionreset")),
      says: /could not be downloaded/i,
    },
    {
      fault: "the .js does not download (404)",
      setUp: (c) => c.route("**/fishcatch.js", (r) => r.fulfill({ status: 404, body: "" })),
      says: /could not be downloaded/i,
    },
    {
      fault: "the browser gives no WebGL context",
      setUp: (c) => c.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return /webgl/i.test(type) ? null : get.call(this, type, ...rest);
        };
      }),
      says: /webgl|graphics|draw/i,
    },
    {
      fault: "the browser has no WebAssembly",
      setUp: (c) => c.addInitScript(() => { delete window.WebAssembly; }),
      says: /WebAssembly/,
    },
  ];
  for (const { fault, setUp, says } of cases) {
    test(fault, async () => {
      const text = await messageOf(setUp);
      assert.match(text, says);
    });
  }
});

describe("storage the browser refuses", () => {
  const cases = [
    {
      fault: "every write fails (storage full)",
      block: () => {
        Storage.prototype.setItem = function () {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
      },
    },
    {
      fault: "the storage itself is refused (blocked, private browsing)",
      block: () => {
        Object.defineProperty(window, "localStorage", {
          configurable: true,
          get() { throw new DOMException("Access is denied for this document.", "SecurityError"); },
        });
      },
    },
  ];
  for (const { fault, block } of cases) {
    test(`${fault}: one line says progress is not saved, the game plays on in memory`, async () => {
      const context = await web.browser.newContext({ viewport: VIEWPORT });
      await context.addInitScript(block);
      const page = await openGame(context, web.site.url);
      const s = await waitForGame(page);
      assert.equal(s.storage, "memory");
      await page.waitForFunction(() => document.getElementById("problem").classList.contains("shown"),
                                 null, { timeout: 5000 });
      assert.match(await problemText(page), /not (be )?saved/i);
      await page.locator("#game").focus();
      await page.keyboard.press("f");
      await waitForStatus(page, "a level completed in memory", (st) => st.levelsCompleted === 1, 8000);
      await context.close();
    });
  }
});

describe("the address's options reach the game checked", () => {
  const cases = [
    { query: "", args: [] },
    { query: "?autoplay=1&seed=1", args: ["--autoplay", "--seed", "1"] },
    { query: "?autoplay=1&seed=7&levels=10", args: ["--autoplay", "--seed", "7", "--levels", "10"] },
    // Each of these would reach the game's parser as something it did not ask for.
    { query: "?autoplay=yes&seed=-1&levels=0", args: [] },
    { query: "?seed=1e3&levels=2.5", args: [] },
    { query: "?seed=%20--store%20x&levels=--frames", args: [] },
    { query: "?seed=99999999999&levels=3", args: ["--levels", "3"] },
    { query: "?store=/tmp/x&script=a&autoplay=1", args: ["--autoplay"] },
  ];
  test("Module.arguments from the address", async () => {
    const context = await web.browser.newContext({ viewport: VIEWPORT });
    // Only the page: the game is not needed to read what it would be given.
    await context.route("**/fishcatch.js", (r) => r.fulfill({ status: 200, body: "", contentType: "text/javascript" }));
    const page = await context.newPage();
    for (const { query, args } of cases) {
      await page.goto(web.site.url + query);
      assert.deepEqual(await page.evaluate(() => window.Module.arguments), args, query);
    }
    await context.close();
  });
});
