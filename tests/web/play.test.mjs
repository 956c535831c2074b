// Playing in the page: the first picture, the drag, a level completed with F and the next one
// started from the level-complete page (the bot's ten levels are autoplay.test.mjs's, the time
// to the first frame bench/web_first_frame.mjs's).
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
  VIEWPORT, canvasPixels, hsv, siteAndBrowser, status, waitForGame, waitForStatus,
} from "./browser.mjs";

const web = siteAndBrowser();

async function freshGame(query = "") {
  const { context, page } = await web.openPage(query);
  await waitForGame(page);
  return { context, page };
}

// Counts of the box colours below the HUD (its counters wear the same colours), and of the
// road's dark grey in the middle column: what the desktop's screenshot check asks, in the page.
function lookOf({ width, height, rgba }) {
  const c = { red: 0, yellow: 0, green: 0, road: 0, colours: new Set() };
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      c.colours.add((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
      if (y < height / 3) continue;
      const p = hsv(rgba, i);
      if (Math.abs(x - width / 2) < width / 10 && p.s < 0.3 && p.v > 0.08 && p.v < 0.6) c.road++;
      if (p.s < 0.5 || p.v < 0.35) continue;
      if (p.h < 15 || p.h >= 345) c.red++;
      else if (p.h >= 43 && p.h <= 65) c.yellow++;
      else if (p.h >= 90 && p.h <= 160) c.green++;
    }
  }
  return c;
}

// How far the boxes' middle stands right of the carrier's, as a share of the picture's width
// (null when either is not in the picture): between the HUD and the buttons at the bottom, the
// box colours against the carrier's blue.
function boxesAgainstCarrier({ width, height, rgba }) {
  let bx = 0, bn = 0, cx = 0, cn = 0;
  for (let y = Math.floor(height * 0.4); y < height * 0.85; y++) {
    for (let x = 0; x < width; x++) {
      const p = hsv(rgba, (y * width + x) * 4);
      if (p.s >= 0.5 && p.v >= 0.35 &&
          (p.h < 15 || p.h >= 345 || (p.h >= 43 && p.h <= 65) || (p.h >= 90 && p.h <= 160))) {
        bx += x;
        bn++;
      } else if (p.s >= 0.4 && p.v >= 0.3 && p.h >= 215 && p.h <= 245) {
        cx += x;
        cn++;
      }
    }
  }
  const need = width * height * 0.003;
  return bn > need && cn > need ? (bx / bn - cx / cn) / width : null;
}

// Where the level-complete page's NEXT button is: the middle of the big orange button in the
// lower half of the picture (the progress bar above it is orange too, but thin and higher).
function nextButton({ width, height, rgba }) {
  let sx = 0, sy = 0, n = 0;
  for (let y = Math.floor(height * 0.55); y < height * 0.8; y++) {
    for (let x = 0; x < width; x++) {
      const p = hsv(rgba, (y * width + x) * 4);
      if (p.h >= 25 && p.h <= 42 && p.s > 0.6 && p.v > 0.75) {
        sx += x;
        sy += y;
        n++;
      }
    }
  }
  return n > width * height * 0.01 ? { x: sx / n, y: sy / n } : null;
}

describe("the game in the page", () => {
  test("loads with no console error and shows the road and the three box colours", async () => {
    const { context, page } = await freshGame();
    await page.waitForTimeout(1500);  // the level's fade-up is over
    const look = lookOf(await canvasPixels(page));
    const need = VIEWPORT.width * VIEWPORT.height * 0.003;
    const said = JSON.stringify({ ...look, colours: look.colours.size, need });
    assert.ok(look.colours.size >= 64, `the picture is nearly one colour: ${said}`);
    assert.ok(look.road >= need, `no road in the middle of the picture: ${said}`);
    for (const box of ["red", "yellow", "green"]) {
      assert.ok(look[box] >= need, `no ${box} box in the picture: ${said}`);
    }
    assert.deepEqual(page.errors, [], "console errors while loading");
    await context.close();
  });

  test("a drag on the canvas slides the boxes across the carrier", async () => {
    const { context, page } = await freshGame();
    await page.waitForTimeout(1000);
    const before = boxesAgainstCarrier(await canvasPixels(page));
    const box = await page.locator("#game").boundingBox();
    const y = box.y + box.height * 0.75;
    await page.mouse.move(box.x + box.width * 0.5, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.2, y, { steps: 8 });
    await page.mouse.up();
    await page.waitForTimeout(300);
    const after = boxesAgainstCarrier(await canvasPixels(page));
    // The boxes' world x also moves with the carrier along the winding track, so the slide is
    // read from the picture: the boxes' middle against the carrier's.
    assert.ok(before !== null && after !== null, "the boxes and the carrier are in the picture");
    assert.ok(after < before - 0.05, `the boxes slide left of the carrier: ${before.toFixed(3)} -> ` +
              `${after.toFixed(3)} of the width`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test("F completes the level, the complete page shows, its NEXT starts the next level", async () => {
    const { context, page } = await freshGame();
    const start = await status(page);
    await page.waitForTimeout(1000);
    await page.locator("#game").focus();
    await page.keyboard.press("f");
    const done = await waitForStatus(page, "the level-complete page",
                                     (s) => s.pages.includes("LevelComplete"), 8000);
    assert.equal(done.levelsCompleted, start.levelsCompleted + 1);
    await page.waitForTimeout(2500);  // the page's stars and counters are in, NEXT is live
    const shot = await canvasPixels(page);
    const next = nextButton(shot);
    assert.ok(next, "no NEXT button found on the level-complete page");
    const box = await page.locator("#game").boundingBox();
    await page.mouse.click(box.x + next.x * (box.width / shot.width),
                           box.y + next.y * (box.height / shot.height));
    const played = await waitForStatus(page, "the next level",
                                       (s) => !s.pages.includes("LevelComplete"), 8000);
    assert.ok(played.level > start.level,
              `the level after ${start.level} is played: ${JSON.stringify(played)}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
