// The child's progress in the browser, whatever the browser does: one game however many tabs of the site are
// open, a write that keeps what another writer stored, a storage that refuses (no room) or forgets (cleared
// while the game runs), and a page that dies while an unlock is being written.
//   node --test tests/web/progress_test.mjs   (the site from scripts/web-build.sh; VX_WEB_SITE names another)

import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import {
  kPhone, kRepoRoot, openPage, openTab, play, startSite, visibleImages, waitForStart,
} from "./driver.mjs";
import { eventually, putStoredFiles, storedFiles, storedValue, storeWith } from "./store.mjs";

const kMenu = "?offline=no&fullscreen=no&start=Main_Scrren";
const kExperiment1 = "?offline=no&fullscreen=no&start=View_1";
const kMusicSwitch = "tap 390 77\n";
const view1 = readFileSync(join(kRepoRoot, "docs/screens/view1.script"), "utf8");

const covered = (page, id) => page.evaluate((id) => !document.getElementById(id).hidden, id);
const drawn = async (page, image) => (await visibleImages(page)).some((s) => s.image === image);

// Page set-ups the tests add before the page's own scripts. The storage's writes fail as on a full quota
// while `vexloraTestRefuseWrites` is set (the headless browser's own quota cannot be made small), and are
// held back for `vexloraTestHoldWrites` milliseconds (the transaction kept busy meanwhile).
function storageFaults() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.vexloraTestRefuseWrites) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    const until = performance.now() + (window.vexloraTestHoldWrites || 0);
    const spin = () => (performance.now() >= until ? put.apply(this, args) : (this.count().onsuccess = spin));
    spin();
  };
}
function countPersistRequests() {
  window.vexloraTestPersistRequests = 0;
  if (navigator.storage)
    navigator.storage.persist = () => (++window.vexloraTestPersistRequests, Promise.resolve(false));
}


test("one game in the tabs of one browser", { timeout: 300000 }, async (t) => {
  const { server, browser } = await startSite(t);
  const first = await openPage(browser, server.url + kMenu);
  await waitForStart(first.page);
  const second = await openTab(first.context, server.url + kMenu);

  await t.test("a second tab shows that the game plays in another tab, and does not start it", async () => {
    await eventually("the cover of the second tab", () => covered(second.page, "elsewhere"));
    assert.ok(await second.page.locator("#elsewhere svg").first().isVisible(), "with its picture");
    assert.equal(await second.page.evaluate(() => vexlora.started()), false);
  });

  await t.test("playing there moves the game: the first tab stops and says so", async () => {
    await second.page.tap("#play-here");
    await waitForStart(second.page);
    await eventually("the cover of the first tab", () => covered(first.page, "elsewhere"));
    // The first tab's game is held: its scene stays while the second one's menu plays.
    const before = await first.page.evaluate(() => JSON.stringify(vexlora.dump()));
    await play(second, "wait 4\n" + kMusicSwitch + "wait 0.5\n");
    assert.equal(await first.page.evaluate(() => JSON.stringify(vexlora.dump())), before);
    assert.equal(await eventually("the music switch stored", () => storedValue(second.page, "isMusicOn")), "0");
  });

  await t.test("taking the game back starts it afresh with what the other tab stored", async () => {
    await first.page.tap("#play-here");
    await waitForStart(first.page);
    await eventually("the cover of the second tab", () => covered(second.page, "elsewhere"));
    await play(first, "wait 4\n");
    assert.ok(await drawn(first.page, "mainscreen_Sound_off.png"), "the music switch shows off");
  });

  await t.test("a write keeps a level that another writer opened after this game read the store", async () => {
    const files = await storedFiles(first.page);
    await putStoredFiles(first.page, storeWith(files, "Level_3_Open", 1));
    await play(first, kMusicSwitch + "wait 0.5\n");
    assert.equal(await eventually("the music switch stored", async () =>
      (await storedValue(first.page, "isMusicOn")) === "1"), true);
    assert.equal(await storedValue(first.page, "Level_3_Open"), "1");
  });
});

test("a storage that refuses or forgets keeps the progress for the visit", { timeout: 300000 }, async (t) => {
  const { server, browser, origin } = await startSite(t);
  const tab = await openPage(browser, server.url + kExperiment1, kPhone, {
    initScript: `(${storageFaults})(); (${countPersistRequests})();`,
  });
  await waitForStart(tab.page);
  const notKept = () => tab.log.filter((l) => l.includes("the browser does not keep the progress"));

  await t.test("with no room the final popup shows and the grown-ups are told once", async () => {
    await play(tab, "wait 1\n");
    await tab.page.evaluate(() => (window.vexloraTestRefuseWrites = true));
    assert.equal(await tab.page.evaluate(() => window.vexloraTestPersistRequests), 0);
    await play(tab, view1);
    assert.ok(await drawn(tab.page, "Final_Popup.png"), "the final popup");
    assert.equal(await storedValue(tab.page, "Level_2_Open"), "0", "not stored");
    assert.equal(notKept().length, 1, tab.log.join("\n"));
    assert.equal(await covered(tab.page, "not-kept"), true, "the notice for grown-ups");
    assert.equal(await tab.page.evaluate(() => window.vexloraTestPersistRequests), 1, "persistence asked for");
  });

  await t.test("once there is room the unlock is written without a word from the player", async () => {
    await tab.page.evaluate(() => (window.vexloraTestRefuseWrites = false));
    assert.equal(await eventually("Level_2_Open stored", async () =>
      (await storedValue(tab.page, "Level_2_Open")) === "1", 45), true);
    assert.ok(tab.log.some((l) => l.includes("the browser keeps the progress again")), tab.log.join("\n"));
    assert.equal(notKept().length, 1, "said once");
  });

  await t.test("a storage cleared while the game runs is made again by the next write, progress and all",
    async () => {
      await tab.page.goto(server.url + kMenu);
      await waitForStart(tab.page);
      await play(tab, "wait 4\n");
      await tab.cdp.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
      assert.equal(await storedValue(tab.page, "Level_2_Open"), null);
      await play(tab, kMusicSwitch + "wait 0.5\n");
      assert.equal(await eventually("the store written again", () => storedValue(tab.page, "Level_2_Open")), "1");
      assert.equal(await storedValue(tab.page, "isMusicOn"), "0");
    });
});

test("a page that dies once the final popup shows has kept its unlock", { timeout: 300000 }, async (t) => {
  const { server, browser } = await startSite(t);
  const tab = await openPage(browser, server.url + kExperiment1, kPhone, { initScript: `(${storageFaults})();` });
  await waitForStart(tab.page);
  // Writes now take longer than the celebration's delay and the popup's.
  await tab.page.evaluate(() => (window.vexloraTestHoldWrites = 7000));
  await play(tab, view1);
  await eventually("the final popup", () => drawn(tab.page, "Final_Popup.png"), 30);
  const crashed = new Promise((done) => tab.page.once("crash", done));
  tab.cdp.send("Page.crash").catch(() => {});
  await crashed;
  const after = await openTab(tab.context, server.url + kMenu);
  assert.equal(await storedValue(after.page, "Level_2_Open"), "1");
});
