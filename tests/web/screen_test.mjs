// The browser build on a sharp screen: the canvas at the screen's device pixels, following a resize and a
// rotation (and the game's fit with it: a tap lands where the player sees it), the safe-area insets keeping
// the experiment's corner buttons clear, the guide's voices fetched as an experiment needs them, the bytes
// of a first visit, and the browser's decoding of a picture, exact to the pixel.
//   node --test tests/web/screen_test.mjs     (the site from scripts/web-build.sh; VX_WEB_SITE names another)

import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { crc32, deflateSync } from "node:zlib";
import {
  kRepoRoot, kToFirstExperiment, launch, launchWithProfile, openPage, play, scene, serve, waitForStart,
} from "./driver.mjs";

const site = process.env.VX_WEB_SITE || join(kRepoRoot, "build-web/programs/web/site");
// What a first visit may download, the game, its pictures and the voices of the first experiment included.
const kFirstVisitBytes = 20e6;

const canvasOf = (page) =>
  page.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
// An 8-bit RGBA PNG of `rgba` (rows top first).
function pngOf(width, height, rgba) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8), crc = Buffer.alloc(4);
    head.writeUInt32BE(data.length);
    head.write(type, 4, "latin1");
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < height; ++y) rows.push(Buffer.from([0]), rgba.subarray(y * width * 4, (y + 1) * width * 4));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
                        chunk("IDAT", deflateSync(Buffer.concat(rows))), chunk("IEND", Buffer.alloc(0))]);
}

const settle = (session) => play(session, "wait 0.3\n");
const hasFile = (page, path) => page.evaluate((p) => Module.FS.analyzePath(p).exists, path);

test("a sharp screen", { timeout: 600000 }, async (t) => {
  assert.ok(existsSync(join(site, "vexlora.wasm")), `no browser build in ${site} (run scripts/web-build.sh)`);
  const served = [];
  const server = await serve(site, (path, bytes) => served.push({ path, bytes }));
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test("a first visit downloads at most 20 MB, and the voices of the experiment played only", async () => {
    // A browser with a profile: its disk cache is where the service worker takes the files the page fetched.
    const profile = mkdtempSync(join(tmpdir(), "vexlora-profile-"));
    const phone = await launchWithProfile(profile, { width: 844, height: 390 }, 3);
    t.after(() => rmSync(profile, { recursive: true, force: true }));
    const { page } = phone;
    await page.goto(server.url);
    await waitForStart(page);
    await play(phone, kToFirstExperiment + "wait 1\n");
    assert.equal(await scene(page), "View_1");
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => !!(await caches.match("voices/narration_start_1.mp3")), null,
                               { timeout: 30000, polling: 250 });
    assert.ok(await hasFile(page, "/assets/narration_start_1.mp3"), "experiment 1 speaks");
    assert.ok(!(await hasFile(page, "/assets/narration_start_2.mp3")), "experiment 2's voice waits for it");
    assert.ok(!(await hasFile(page, "/assets/it/narration_start_1.mp3")), "the other language's waits too");
    const total = served.reduce((sum, f) => sum + f.bytes, 0);
    const twice = served.map((f) => f.path).filter((p, i, all) => all.indexOf(p) !== i);
    assert.ok(total <= kFirstVisitBytes, `${(total / 1e6).toFixed(2)} MB downloaded`);
    assert.deepEqual(twice, [], "nothing is downloaded twice");
    assert.deepEqual(phone.log.filter((l) => l.startsWith("page error")), []);
    await phone.context.close();
  });

  await t.test("the canvas has the screen's pixels and follows a resize and a rotation", async () => {
    const phone = await openPage(browser, server.url + "?offline=no", { width: 844, height: 390 }, { pixelRatio: 3 });
    const { page } = phone;
    await waitForStart(page);
    assert.deepEqual(await canvasOf(page), { width: 2532, height: 1170, cssWidth: 844, cssHeight: 390 });
    // The splash, then the menu; narrower, then upright (the canvas stays landscape), then back.
    await play(phone, "wait 7\n");
    for (const [viewport, expected] of [
      [{ width: 700, height: 390 }, { width: 2100, height: 1170, cssWidth: 700, cssHeight: 390 }],
      [{ width: 390, height: 700 }, { width: 2100, height: 1170 }],
      [{ width: 740, height: 360 }, { width: 2220, height: 1080, cssWidth: 740, cssHeight: 360 }],
    ]) {
      await page.setViewportSize(viewport);
      await settle(phone);
      const canvas = await canvasOf(page);
      if (!expected.cssWidth) delete canvas.cssWidth, delete canvas.cssHeight;
      assert.deepEqual(canvas, expected, `at ${viewport.width}x${viewport.height}`);
    }
    // The game was fitted to the new size: Play is where the player sees it.
    await play(phone, "tap 568 90\nwait 4\n");
    assert.equal(await scene(page), "Level_Screen");
    await phone.context.close();
  });

  await t.test("a tablet's canvas has its pixels, a screen denser than three is drawn at three", async () => {
    for (const [viewport, pixelRatio, expected] of [
      [{ width: 1024, height: 768 }, 2, [2048, 1536]],
      [{ width: 915, height: 412 }, 4, [2745, 1236]],
    ]) {
      const tablet = await openPage(browser, server.url + "?offline=no", viewport, { pixelRatio, touch: false });
      await waitForStart(tablet.page);
      assert.deepEqual(await canvasOf(tablet.page),
                       { width: expected[0], height: expected[1], cssWidth: viewport.width, cssHeight: viewport.height });
      await tablet.context.close();
    }
  });

  await t.test("the browser's decoding gives the pictures' exact straight-alpha pixels", async () => {
    const phone = await openPage(browser, server.url + "?offline=no");
    const { page } = phone;
    await waitForStart(page);
    // A picture whose every pixel differs, with alpha from clear to opaque (premultiplying would change the
    // faint ones), its rows and channels told apart.
    const width = 16, height = 9, pixels = Buffer.alloc(width * height * 4);
    for (let i = 0; i < width * height; ++i) pixels.set([i % 256, (i * 7) % 256, 255 - i, (i * 11) % 256], i * 4);
    const decoded = await page.evaluate((png) => new Promise((done) => {
      const worker = new Worker("decode_worker.js");
      worker.onmessage = ({ data }) => done(data.pixels && { width: data.width, height: data.height,
                                                            pixels: [...data.pixels] });
      worker.postMessage({ ticket: 1, file: new Uint8Array(png) });
    }), [...pngOf(width, height, pixels)]);
    assert.deepEqual(decoded && { ...decoded, pixels: Buffer.from(decoded.pixels) }, { width, height, pixels });
    await phone.context.close();
  });

  await t.test("the corner buttons keep clear of the screen's safe-area insets", async () => {
    const phone = await openPage(browser, server.url + "?offline=no&start=View_1", { width: 844, height: 390 },
                                 { pixelRatio: 3 });
    const { page, cdp } = phone;
    // A notch on the left and a home bar at the bottom, as env(safe-area-inset-*) gives them, before the start.
    const insets = { left: 60, right: 0, top: 0, bottom: 30 };
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
    await waitForStart(page);
    await play(phone, "wait 2\n");
    // The corner buttons' boxes on the visible area, in design units (origin bottom-left).
    const buttons = () =>
      page.evaluate(() => {
        const found = {};
        const walk = (n, x, y) => {
          const left = x + n.position[0] - n.anchorPoint[0] * n.contentSize[0] * n.scaleX;
          const bottom = y + n.position[1] - n.anchorPoint[1] * n.contentSize[1] * n.scaleY;
          if (/^Play_Area_Btn_\d\.png$/.test(n.image || "")) found[n.image] = { left, bottom };
          for (const c of n.children || []) walk(c, left, bottom);
        };
        walk(vexlora.dump(), 0, 0);
        return found;
      });
    // Design units per CSS pixel: the canvas's 390 CSS pixels show 640 units.
    const units = (css) => (css * 640) / 390;
    const clear = await buttons();
    assert.equal(Object.keys(clear).length, 4, JSON.stringify(clear));
    for (const image of ["Play_Area_Btn_1.png", "Play_Area_Btn_3.png"])
      assert.ok(clear[image].left >= units(insets.left), `${image} clear of the notch: ${clear[image].left}`);
    for (const image of ["Play_Area_Btn_3.png", "Play_Area_Btn_4.png"])
      assert.ok(clear[image].bottom >= units(insets.bottom), `${image} over the home bar: ${clear[image].bottom}`);
    // Turned the other way round: the notch on the right; the buttons follow with the rotation's resize.
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 0, right: 60, top: 0, bottom: 30 } });
    await page.setViewportSize({ width: 843, height: 390 });
    await settle(phone);
    const turned = await buttons();
    assert.ok(turned["Play_Area_Btn_3.png"].left < clear["Play_Area_Btn_3.png"].left, "back to the left edge");
    const rightEdge = 843 * 640 / 390 - units(60);
    assert.ok(turned["Play_Area_Btn_4.png"].left < clear["Play_Area_Btn_4.png"].left, "away from the right notch");
    assert.ok(turned["Play_Area_Btn_4.png"].left < rightEdge, `${turned["Play_Area_Btn_4.png"].left}`);
    await phone.context.close();
  });
});
