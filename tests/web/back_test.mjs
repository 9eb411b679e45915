// The browser's back button and the WebGL context on a phone: quick backs stay in the game, only the exit
// question's Leave goes to the page before it, Play answers after backs and the music switch on a slow
// phone, and a lost context comes back with the pictures.
//   node --test tests/web/back_test.mjs   (the site from scripts/web-build.sh; VX_WEB_SITE names another)

import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, pictureOnScreen, play, scene, startSite, waitForStart } from "./driver.mjs";
import { eventually } from "./store.mjs";

const kBefore = "data:text/html,<title>before</title><p>the page before the game</p>";
const kPlay = "tap 568 90\n";
const kMusicSwitch = "tap 390 77\n";
const kLeave = "tap 698 310\n";
// A touch on the menu's background, so that the browser counts the player as having used the page.
const kTouch = "tap 60 400\n";

// A phone tab that showed another page before the game.
async function gameAfterAnotherPage(browser, url) {
  const tab = await openPage(browser, kBefore);
  await tab.page.goto(url);
  await waitForStart(tab.page);
  return tab;
}

// The browser's back button pressed `times` times faster than the page can answer: each press goes one entry
// further back from where the one before was going.
async function pressBack({ cdp }, times) {
  const { currentIndex, entries } = await cdp.send("Page.getNavigationHistory");
  for (let k = 1; k <= times && currentIndex - k >= 0; ++k)
    cdp.send("Page.navigateToHistoryEntry", { entryId: entries[currentIndex - k].id }).catch(() => {});
  await new Promise((r) => setTimeout(r, 300));
}

const inGame = (tab) => tab.page.evaluate(() => !!window.vexlora?.started()).catch(() => false);

test("back in the browser", { timeout: 400000 }, async (t) => {
  const { server, browser } = await startSite(t);

  await t.test("six quick backs in an experiment are six back keys, and the page stays", async () => {
    const tab = await gameAfterAnotherPage(browser, server.url + "?offline=no&fullscreen=no&start=View_1");
    await play(tab, "wait 1.2\ntap 568 55\nwait 1\n");
    // The back keys the page hands the game, counted (the program binds its exports on their first call,
    // hence the setter).
    await tab.page.evaluate(() => {
      window.vexloraTestBacks = 0;
      let back = Module._vx_page_back;
      Object.defineProperty(Module, "_vx_page_back", {
        get: () => () => (++window.vexloraTestBacks, back()),
        set: (f) => (back = f),
        configurable: true,
      });
    });
    await pressBack(tab, 6);
    await play(tab, "wait 1\n");
    assert.equal(await tab.page.evaluate(() => window.vexloraTestBacks), 6);
    assert.ok(tab.page.url().startsWith(server.url), tab.page.url());
    assert.equal(await inGame(tab), true);
    await tab.context.close();
  });

  await t.test("the exit question's Leave goes to the page before the game", async () => {
    const tab = await gameAfterAnotherPage(browser, server.url + "?offline=no&fullscreen=no&start=Main_Scrren");
    await play(tab, "wait 4\n" + kTouch + "wait 0.5\n");
    await pressBack(tab, 1);
    await play(tab, "wait 0.6\n");
    assert.ok(JSON.stringify(await tab.page.evaluate(() => vexlora.dump())).includes('"ExitQuestion"'), "asked");
    await play(tab, kLeave);
    await eventually("the page before", () => tab.page.url().startsWith("data:"));
    await tab.context.close();
  });

  await t.test("back, music, music, back, Play on a slow phone: Play answers each time", async () => {
    const tab = await gameAfterAnotherPage(browser, server.url + "?offline=no&fullscreen=no&start=Main_Scrren");
    await tab.cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    for (let round = 1; round <= 4; ++round) {
      if (round > 1) {
        await tab.page.goto(server.url + "?offline=no&fullscreen=no&start=Main_Scrren");
        await waitForStart(tab.page);
      }
      await play(tab, "wait 4\n" + kTouch + "wait 0.5\n");
      await pressBack(tab, 1);
      await play(tab, "wait 0.3\n" + kMusicSwitch + "wait 0.5\n" + kMusicSwitch + "wait 0.5\n");
      await pressBack(tab, 1);
      await play(tab, "wait 0.5\n" + kPlay + "wait 0.5\n");
      assert.equal(await scene(tab.page), "Loading_Screen", `round ${round}`);
    }
    await tab.context.close();
  });

  await t.test("a lost WebGL context comes back with the pictures, without a reload", async () => {
    const tab = await gameAfterAnotherPage(browser, server.url + "?offline=no&fullscreen=no&start=Level_Screen");
    await play(tab, "wait 2\n");
    const before = await pictureOnScreen(tab.page);
    assert.ok(before.lit > 0.5, JSON.stringify(before));
    await tab.page.evaluate(() => (window.vexloraTestLoad = performance.timeOrigin));
    await tab.page.evaluate(() => (window.vexloraTestLose = Module.ctx.getExtension("WEBGL_lose_context")).loseContext());
    await new Promise((r) => setTimeout(r, 500));
    await tab.page.evaluate(() => window.vexloraTestLose.restoreContext());
    await eventually("the context back", () => tab.page.evaluate(() => !Module.ctx.isContextLost()));
    await play(tab, "wait 1\n");
    const after = await pictureOnScreen(tab.page);
    assert.ok(after.lit > 0.5, JSON.stringify(after));
    for (let k = 0; k < 3; ++k) assert.ok(Math.abs(after.mean[k] - before.mean[k]) < 12, JSON.stringify({ before, after }));
    assert.equal(await tab.page.evaluate(() => window.vexloraTestLoad), await tab.page.evaluate(() => performance.timeOrigin),
                 "the same page");
    await tab.context.close();
  });
});
