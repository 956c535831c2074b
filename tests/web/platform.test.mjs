// The platform layer's browser forms checked where they run: fishcatch-web-tests (the C++
// tests built for the browser: the localStorage store, the fetch client, the link opener, the
// shared XML, address, text and font tests) in a page of its own, on a server of its own. It
// ends with "N passed, N failed" and its exit code. Skipped when the web build has none
// (scripts/web_test.sh builds it beside the site).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { serveSite } from "../../scripts/web_serve.mjs";
import { launch } from "./browser.mjs";

const DIR = process.env.FISHCATCH_PLATFORM_TESTS || "";
const present = DIR !== "" && fs.existsSync(path.join(DIR, "fishcatch-web-tests.js"));

let browser, site;
before(async () => {
  if (!present) return;
  site = await serveSite(DIR);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

test("the platform layer's tests pass in a page", { skip: present ? false : "no fishcatch-web-tests in this build", timeout: 120000 }, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(site.url + "tests.html");
  await page.waitForFunction(() => window.testsExit !== undefined, null, { timeout: 100000 });
  const exit = await page.evaluate(() => window.testsExit);
  const text = await page.locator("#out").textContent();
  const closing = text.match(/^(\d+) passed, (\d+) failed$/m);
  const failures = text.split("\n").filter((l) => /^\[  FAILED  \]|^FAIL /.test(l));
  console.log(`web: platform tests in the page: ${closing ? closing[0] : "no closing line"}`);
  assert.ok(closing, `the tests print their closing line:\n${text.slice(-2000)}`);
  assert.equal(Number(closing[2]), 0, `failures:\n${failures.join("\n")}`);
  assert.ok(Number(closing[1]) > 0, "some tests ran");
  assert.equal(exit, 0, `exit code ${exit}`);
  await context.close();
});
