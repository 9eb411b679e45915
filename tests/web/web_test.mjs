// The browser build in Debian's Chromium, headless, as a phone held sideways with a touch screen: experiment 1
// played by touch from the splash to the final popup, the progress in the browser's storage across a
// reload, the back key, the device turned upright and back, installing and an offline start from the service
// worker's copy, and a browser without storage; a phone of three device pixels a CSS pixel.
//   node --test tests/web/web_test.mjs     (the site from scripts/web-build.sh; VX_WEB_SITE names another)

import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import {
  kPhone, kRepoRoot, kSite, kToFirstExperiment, launch, openPage, pictureOnScreen, play, scene, serve, visibleImages,
  waitForStart,
} from "./driver.mjs";
import { eventually, storedValue } from "./store.mjs";

const site = kSite;
const shots = join(kRepoRoot, "build-web/test-shots");

test("the game in the browser, by touch", { timeout: 600000 }, async (t) => {
  assert.ok(existsSync(join(site, "vexlora.wasm")), `no browser build in ${site} (run scripts/web-build.sh)`);
  mkdirSync(shots, { recursive: true });
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const phone = await openPage(browser, server.url);
  const { page } = phone;
  const screenshot = (name) => page.screenshot({ path: join(shots, name) });
  await waitForStart(page);

  await t.test("plays experiment 1 from the splash through the menu and its card to the final popup", async () => {
    const script = kToFirstExperiment + readFileSync(join(kRepoRoot, "docs/screens/view1.script"), "utf8");
    await play(phone, script, { name: "view1.script", shot: (file) => screenshot("phone_" + basename(file)) });
    assert.equal(await scene(page), "View_1");
    const drawn = (await visibleImages(page)).map((s) => s.image);
    for (const image of ["Final_Popup.png", "Popup_Menu.png", "Popup_Replay.png"])
      assert.ok(drawn.includes(image), `the final popup shows ${image}`);
    assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), "running", "sound plays");
  });

  await t.test("level 2 is open in the browser's store", async () => {
    assert.equal(await eventually("Level_2_Open stored", () => storedValue(page, "Level_2_Open")), "1");
  });

  await t.test("after a reload the level selection opens on card 2, and card 2 plays", async () => {
    await page.reload();
    await waitForStart(page);
    await play(phone, "wait 7\ntap 568 90\nwait 4\n");
    assert.equal(await scene(page), "Level_Screen");
    await screenshot("phone_level_selection_after_reload.png");
    const card = (await visibleImages(page)).find((s) => s.image === "Level_Main_2.png");
    assert.deepEqual(card && { opacity: card.opacity, scale: card.scale }, { opacity: 255, scale: 1 });
    await play(phone, "tap 568 320\nwait 2\n");
    assert.equal(await scene(page), "View_2");
  });

  await t.test("the browser's back is the back key", async () => {
    await play(phone, "wait 1\n");
    await page.goBack();
    await play(phone, "wait 2\n");
    assert.equal(await scene(page), "Level_Screen");
    await screenshot("phone_back_to_level_selection.png");
  });

  await t.test("turned upright the page asks to turn the device back, and the game plays on", async () => {
    const turn = () => page.evaluate(() => !document.getElementById("turn").hidden);
    await page.setViewportSize({ width: kPhone.height, height: kPhone.width });
    const before = await page.evaluate(() => vexlora.steps());
    await play(phone, "wait 0.5\n");
    assert.equal(await turn(), true);
    await screenshot("phone_upright.png");
    await page.setViewportSize(kPhone);
    assert.equal(await turn(), false);
    assert.ok((await page.evaluate(() => vexlora.steps())) >= before + 30, "the game stepped while upright");
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    assert.deepEqual(box, [0, 0, kPhone.width, kPhone.height], "fitted to the window again");
  });

  await t.test("the page can be added to the home screen and plays offline after one visit", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The test's browser profile is a private one, which Chromium never installs from; nothing else may stand
    // in the way.
    const { installabilityErrors } = await phone.cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), [], "Chromium would install");
    await eventually("the service worker keeps the pack", () =>
      page.evaluate(async () => (await caches.keys()).length > 0 && !!(await caches.match("pack.data"))));
    await phone.context.setOffline(true);
    await page.reload();
    await waitForStart(page);
    await play(phone, "wait 0.5\n");
    assert.equal(await scene(page), "SplashScreen");
    await screenshot("phone_offline_splash.png");
    await phone.context.setOffline(false);
  });

  await t.test("without the browser's storage the game starts, saying so once", async () => {
    const privateTab = await openPage(browser, server.url, undefined, {
      initScript: () => Object.defineProperty(window, "indexedDB", { value: undefined }),
    });
    await waitForStart(privateTab.page);
    await play(privateTab, "wait 0.5\n");
    assert.equal(await scene(privateTab.page), "SplashScreen");
    const lines = privateTab.log.filter((l) => l.includes("storage cannot be opened"));
    assert.equal(lines.length, 1, privateTab.log.join("\n"));
    await privateTab.context.close();
  });

  assert.deepEqual(phone.log.filter((l) => l.startsWith("page error")), []);
});

test("a phone of three device pixels a CSS pixel draws at device pixels, its pictures decoded by the browser", { timeout: 300000 }, async (t) => {
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const phone = await openPage(browser, server.url + "?offline=no&fullscreen=no", kPhone, { pixelRatio: 3 });
  await waitForStart(phone.page);
  const canvas = () => phone.page.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { pixels: [c.width, c.height], shown: [r.width, r.height] };
  });
  assert.deepEqual(await canvas(), { pixels: [2532, 1170], shown: [kPhone.width, kPhone.height] });
  await play(phone, "wait 7\ntap 568 90\nwait 4\n");
  assert.equal(await scene(phone.page), "Level_Screen", "the touches land where the player sees the buttons");
  await phone.page.setViewportSize({ width: kPhone.height, height: kPhone.width });
  await phone.page.setViewportSize(kPhone);
  assert.deepEqual(await canvas(), { pixels: [2532, 1170], shown: [kPhone.width, kPhone.height] }, "after a turn");

  // The pictures the browser decodes on its worker show as the game's own decoding shows them, the
  // high-density pack's WebP pictures on the phone's screen too. The guide's texts come from the sheets the
  // splash preloads: decoded while nothing shows them.
  const guide = async (query, pixelRatio) => {
    const tab = await openPage(browser, server.url + "?offline=no&fullscreen=no" + query, kPhone, { pixelRatio });
    await waitForStart(tab.page);
    await play(tab, kToFirstExperiment + "wait 1\n");
    const seen = await pictureOnScreen(tab.page);
    await tab.context.close();
    return seen;
  };
  for (const [pack, pixelRatio] of [["standard", 1], ["hd", 3]]) {
    const byBrowser = await guide("&pack=" + pack, pixelRatio);
    const byGame = await guide(`&pack=${pack}&decode=game`, pixelRatio);
    assert.ok(byBrowser.lit > 0.5, JSON.stringify({ pack, byBrowser }));
    for (let k = 0; k < 3; ++k)
      assert.ok(Math.abs(byBrowser.mean[k] - byGame.mean[k]) < 1, JSON.stringify({ pack, byBrowser, byGame }));
  }
});
