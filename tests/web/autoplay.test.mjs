// The bot in the page: ?autoplay=1&seed=1 plays ten levels, in real time (some seven minutes of
// play), with no console error on the way. A file of its own, so the runner plays it beside
// the other files.
import assert from "node:assert/strict";
import { test } from "node:test";
import { siteAndBrowser, waitForGame, waitForStatus } from "./browser.mjs";

const web = siteAndBrowser();

test("?autoplay=1&seed=1 plays ten levels", { timeout: 1200000 }, async () => {
  const { context, page } = await web.openPage("?autoplay=1&seed=1");
  await waitForGame(page, 30000);
  const started = Date.now();
  const s = await waitForStatus(page, "ten levels of the bot", (st) => st.levelsCompleted >= 10,
                                1100000);
  console.log(`web: the bot played ${s.levelsCompleted} levels (to level ${s.level}) in ` +
              `${s.gameTime.toFixed(0)} s of game time, ${s.frames} frames, ` +
              `${((Date.now() - started) / 1000).toFixed(0)} s`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
