// Progress in the browser's storage and the page's lifecycle: a reload keeps what was won, a
// second tab plays without touching it, and a hidden page holds the game until it is shown.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { openGame, siteAndBrowser, status, waitForGame, waitForStatus } from "./browser.mjs";

const web = siteAndBrowser();

// The game's own keys in the page's storage.
function storedProgress(page) {
  return page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith("fishcatch/")) out[k] = localStorage.getItem(k);
    }
    return out;
  });
}

async function completeLevel(page) {
  const before = await status(page);
  await page.locator("#game").focus();
  await page.keyboard.press("f");
  return waitForStatus(page, "the level to complete",
                       (s) => s.levelsCompleted > before.levelsCompleted &&
                              s.pages.includes("LevelComplete"), 8000);
}

// Shows or hides the page as the browser does when its tab goes to the back. Headless Chromium
// here never hides a page by itself (a minimised window, another tab brought to the front and a
// frozen lifecycle all leave it "visible"), so the page is told: the state the document reports
// and the event it sends.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    const state = h ? "hidden" : "visible";
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    document.dispatchEvent(new Event("visibilitychange"));
    if (h) window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true }));
    else window.dispatchEvent(new PageTransitionEvent("pageshow", { persisted: true }));
  }, hidden);
}

describe("progress and the page's life", () => {
  test("a completed level survives a reload of the page", async () => {
    const { context, page } = await web.openPage();
    await waitForGame(page);
    const fresh = await waitForStatus(page, "the first tab to keep progress in the browser's storage",
                                      (s) => s.storage === "local", 5000);
    await page.waitForTimeout(1000);
    const won = await completeLevel(page);
    assert.ok(won.coins > fresh.coins, "the level's reward is in the wallet");
    // At once, as a player who closes the tab right after the page shows.
    await page.reload();
    const back = await waitForGame(page);
    assert.equal(back.coins, won.coins, "the reward is kept");
    assert.ok(back.level >= won.level, `the level reached is kept: ${won.level} -> ${back.level}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test("damaged stored values are repaired: the game starts and plays", async () => {
    const { context, page } = await web.openPage();
    await waitForGame(page);
    await page.waitForTimeout(1000);
    await completeLevel(page);
    const keys = Object.keys(await storedProgress(page));
    assert.ok(keys.length > 0, "the game wrote its progress");
    // Every value the game keeps, damaged as a broken write or a meddling hand leaves it.
    await page.evaluate((ks) => {
      ks.forEach((k, i) => localStorage.setItem(k, ["", "-1", "not a number", "\u0000\uffff{[", "1e99"][i % 5]));
    }, keys);
    await page.reload();
    const s = await waitForGame(page);
    assert.ok(Number.isFinite(s.coins) && s.coins >= 0, `a wallet of ${s.coins}`);
    assert.ok(Number.isInteger(s.level) && s.level >= 0, `level ${s.level}`);
    await page.waitForTimeout(500);
    assert.ok((await status(page)).gameTime > s.gameTime, "the game plays on");
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test("a second tab plays without saving and leaves the first tab's progress whole", async () => {
    const { context, page: first } = await web.openPage();
    await waitForGame(first);
    await waitForStatus(first, "the first tab to hold the store", (s) => s.storage === "local", 5000);
    await first.waitForTimeout(1000);
    await completeLevel(first);
    const kept = await storedProgress(first);
    assert.ok(Object.keys(kept).length > 0, "the first tab wrote its progress");

    const second = await openGame(context, web.site.url);
    await waitForGame(second);
    await second.waitForTimeout(1000);
    const won = await completeLevel(second);
    assert.equal(won.storage, "memory", "the second tab keeps its progress in memory");
    await second.waitForTimeout(500);
    assert.deepEqual(await storedProgress(first), kept, "the second tab wrote nothing");
    await second.close();

    // The first tab, reloaded, has its own progress, not the second tab's win.
    const before = await status(first);
    await first.reload();
    await waitForGame(first);
    const again = await waitForStatus(first, "the first tab, reloaded, to save again",
                                      (s) => s.storage === "local", 5000);
    assert.equal(again.coins, before.coins, "the first tab's wallet is as it left it");
    assert.deepEqual(first.errors, []);
    await context.close();
  });

  test("a hidden page holds the game and its sound; shown again it carries on", async () => {
    const { context, page } = await web.openPage();
    const fresh = await waitForGame(page);
    assert.equal(fresh.audio, "locked", "no sound before the player touches the page");
    // The first touch starts the sound (a tap on the road, below the boxes).
    const box = await page.locator("#game").boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.92);
    await waitForStatus(page, "the sound to start", (s) => s.audio === "running", 3000);
    await page.waitForTimeout(1000);
    const running = await status(page);
    await setHidden(page, true);
    const held = await waitForStatus(page, "the game and its sound to hold",
                                     (s) => s.hidden && s.audio === "suspended", 3000);
    await page.waitForTimeout(1500);
    const later = await status(page);
    assert.ok(Math.abs(later.gameTime - held.gameTime) < 0.05,
              `the game's clock stands while hidden: ${held.gameTime} -> ${later.gameTime}`);
    await setHidden(page, false);
    const shown = await waitForStatus(page, "the game to carry on",
                                      (s) => !s.hidden && s.audio === "running", 3000);
    await page.waitForTimeout(1000);
    const resumed = await status(page);
    assert.ok(resumed.gameTime > shown.gameTime + 0.3,
              `the clock runs again: ${shown.gameTime} -> ${resumed.gameTime}`);
    assert.ok(resumed.gameTime >= running.gameTime, "it carries on where it was");
    assert.equal(resumed.level, running.level);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
