// From navigation to the game's first frame in headless Chromium (the 'fishcatch-first-frame'
// mark the game sets), on first visits: a fresh profile each time, nothing cached, no service
// worker yet. Prints each run and the median; exits 1 when the median is over the budget.
//
//   node bench/web_first_frame.mjs [RUNS]       the site in FISHCATCH_SITE (scripts/web_test.sh
//                                               --bench sets it up); 5 runs unless told
//   WEB_FIRST_FRAME_BUDGET_MS=N                 another budget than 1500 ms
import { VIEWPORT, launch, startSite, waitForGame } from "../tests/web/browser.mjs";

const runs = Math.max(1, Number(process.argv[2]) || 5);
const budget = Number(process.env.WEB_FIRST_FRAME_BUDGET_MS) || 1500;

const site = await startSite();
const browser = await launch();
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    page.errors = [];
    await page.goto(site.url);
    await waitForGame(page, 30000);
    const ms = await page.evaluate(() => {
      const m = performance.getEntriesByName("fishcatch-first-frame");
      return m.length ? m[0].startTime : null;
    });
    if (ms === null) throw new Error("the game set no 'fishcatch-first-frame' mark");
    const wasm = await page.evaluate(() => {
      const r = performance.getEntriesByType("resource").find((e) => e.name.endsWith(".wasm"));
      return r ? r.responseEnd : null;
    });
    times.push(ms);
    console.log(`web first frame: run ${i + 1}: ${ms.toFixed(0)} ms` +
                (wasm !== null ? ` (the .wasm downloaded at ${wasm.toFixed(0)} ms)` : ""));
    await context.close();
  }
} finally {
  await browser.close();
  await site.close();
}
const sorted = [...times].sort((a, b) => a - b);
const median = sorted[Math.floor(sorted.length / 2)];
console.log(`web first frame: median ${median.toFixed(0)} ms of ${runs} first visits ` +
            `(best ${sorted[0].toFixed(0)}, worst ${sorted[sorted.length - 1].toFixed(0)}; budget ${budget} ms)`);
if (median > budget) {
  console.log(`web first frame: FAIL: the median is over the budget of ${budget} ms`);
  process.exit(1);
}
