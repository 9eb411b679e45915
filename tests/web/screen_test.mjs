// The browser build on a sharp screen: the asset pack for the screen (high-density or standard) and what it
// holds, the canvas at the screen's device pixels, following a resize and a rotation (and the game's fit with
// it: a tap lands where the player sees it), the safe-area insets keeping the experiment's corner buttons
// clear, the guide's voices fetched as an experiment needs them, the bytes of a first visit and offline play
// after it with either pack, and the browser's decoding of a picture (PNG, WebP), exact to the pixel.
//   node --test tests/web/screen_test.mjs     (the site from scripts/web-build.sh; VX_WEB_SITE names another)

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { crc32, deflateSync } from "node:zlib";
import {
  kRepoRoot, kToFirstExperiment, launch, launchWithProfile, openPage, pictureOnScreen, play, scene, serve,
  waitForStart,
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

test("the high-density pack: chosen by the canvas's pixels a design unit, its twins for the standard files", async () => {
  const { packForCanvas } = await import(pathToFileURL(join(kRepoRoot, "programs/web/page/pack_choice.js")).href);
  for (const [width, height, pack] of [
    [2532, 1170, "hd"],        // a phone at 3: 1.83 pixels a unit
    [2048, 1536, "hd"],        // a tablet at 2: the width decides, 1.80
    [1136, 640, "standard"],   // the design size at 1
    [1478, 832, "standard"],   // 1.3 exactly (the height) is not above it
    [1478, 833, "hd"],
    [2400, 700, "standard"],   // wide but short: fitted whole by the height, 1.09
  ])
    assert.equal(packForCanvas({ width, height }), pack, `${width}x${height}`);

  // A pack with twins of a picture, a sheet (its page a WebP twin), an Italian picture; files without a twin,
  // a particle plist, music and the guide's voices (fetched apart).
  const assets = mkdtempSync(join(tmpdir(), "vexlora-assets-"));
  const list = join(assets, "..", basename(assets) + ".files");
  try {
    const files = ["A.png", "hd/A.webp", "B.png", "S.plist", "S.png", "hd/S.plist", "hd/S.webp", "P.plist",
                   "it/A.png", "hd/it/A.webp", "it/C.png", "music.mp3", "narration_start_1.mp3",
                   "it/narration_start_1.mp3", "LevelInfo.plist"];
    for (const f of files) {
      mkdirSync(dirname(join(assets, f)), { recursive: true });
      writeFileSync(join(assets, f), f);
    }
    execFileSync("cmake", [`-DASSETS=${assets}`, `-DLIST=${list}`, "-P",
                           join(kRepoRoot, "programs/web/hd_pack.cmake")]);
    assert.deepEqual(readFileSync(list, "utf8").trim().split("\n"),
                     ["B.png", "LevelInfo.plist", "P.plist", "hd/A.webp", "hd/S.plist", "hd/S.webp", "hd/it/A.webp",
                      "it/C.png", "music.mp3"]);
  } finally {
    rmSync(assets, { recursive: true, force: true });
    rmSync(list, { force: true });
  }
});

test("a sharp screen", { timeout: 600000 }, async (t) => {
  assert.ok(existsSync(join(site, "vexlora.wasm")), `no browser build in ${site} (run scripts/web-build.sh)`);
  const served = [];
  const server = await serve(site, (path, bytes) => served.push({ path, bytes }));
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  // A phone's dense screen gets the high-density pack, a screen of the design size the standard one; each is
  // what a first visit downloads, kept for offline play, and used again by the same device.
  for (const { size, pixelRatio, pack } of [
    { size: { width: 844, height: 390 }, pixelRatio: 3, pack: "hd" },
    { size: { width: 1136, height: 640 }, pixelRatio: 1, pack: "standard" },
  ]) {
    await t.test(`at ${size.width}x${size.height} at ${pixelRatio}: the ${pack} pack, a first visit within 20 MB, ` +
                 "the voices of the experiment played only, offline after it", async () => {
      served.length = 0;
      // A browser with a profile: its disk cache is where the service worker takes the files the page fetched.
      const profile = mkdtempSync(join(tmpdir(), "vexlora-profile-"));
      const phone = await launchWithProfile(profile, size, pixelRatio);
      t.after(() => rmSync(profile, { recursive: true, force: true }));
      const { page } = phone;
      await page.goto(server.url);
      await waitForStart(page);
      assert.equal(await page.evaluate(() => vexlora.pack()), pack);
      assert.equal(await hasFile(page, "/assets/hd"), pack === "hd", "the high-density set comes with its pack");
      await play(phone, kToFirstExperiment + "wait 1\n");
      assert.equal(await scene(page), "View_1");
      const drawn = await pictureOnScreen(page);
      assert.ok(drawn.lit > 0.5, `the experiment is drawn: ${JSON.stringify(drawn)}`);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(async () => !!(await caches.match("voices/narration_start_1.mp3")), null,
                                 { timeout: 30000, polling: 250 });
      assert.ok(await hasFile(page, "/assets/narration_start_1.mp3"), "experiment 1 speaks");
      assert.ok(!(await hasFile(page, "/assets/narration_start_2.mp3")), "experiment 2's voice waits for it");
      assert.ok(!(await hasFile(page, "/assets/it/narration_start_1.mp3")), "the other language's waits too");
      const total = served.reduce((sum, f) => sum + f.bytes, 0);
      const paths = served.map((f) => f.path);
      const twice = paths.filter((p, i, all) => all.indexOf(p) !== i);
      t.diagnostic(`${pack} pack: first visit ${(total / 1e6).toFixed(2)} MB`);
      assert.ok(total <= kFirstVisitBytes, `${(total / 1e6).toFixed(2)} MB downloaded`);
      assert.deepEqual(twice, [], "nothing is downloaded twice");
      const packs = paths.filter((p) => /^\/pack(-hd)?\.data$/.test(p));
      assert.deepEqual(packs, [pack === "hd" ? "/pack-hd.data" : "/pack.data"], "one pack downloaded");
      // The worker keeps this pack, and not the other.
      await page.waitForFunction(async ([kept, other]) => {
        const names = await caches.keys();
        return names.length === 1 && !!(await caches.match(kept)) && !(await caches.match(other));
      }, pack === "hd" ? ["pack-hd.data", "pack.data"] : ["pack.data", "pack-hd.data"],
      { timeout: 30000, polling: 250 });

      // Offline, in a window whose screen alone would choose the other pack: the kept pack plays.
      await phone.context.setOffline(true);
      await page.setViewportSize(pack === "hd" ? { width: 400, height: 300 } : { width: 1600, height: 900 });
      await page.reload();
      await waitForStart(page);
      assert.equal(await page.evaluate(() => vexlora.pack()), pack);
      await play(phone, kToFirstExperiment + "wait 1\n");
      assert.equal(await scene(page), "View_1");
      assert.ok((await pictureOnScreen(page)).lit > 0.5, "drawn offline");
      assert.deepEqual(phone.log.filter((l) => l.startsWith("page error")), []);
      await phone.context.close();
    });
  }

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

  await t.test("the browser's decoding gives the pictures' exact straight-alpha pixels, PNG and WebP", async () => {
    const phone = await openPage(browser, server.url + "?offline=no");
    const { page } = phone;
    await waitForStart(page);
    // A picture whose every pixel differs, with alpha from clear to opaque (premultiplying would change the
    // faint ones), its rows and channels told apart; the high-density set's format too (lossless, the colour
    // of clear pixels kept).
    const width = 16, height = 9, pixels = Buffer.alloc(width * height * 4);
    for (let i = 0; i < width * height; ++i) pixels.set([i % 256, (i * 7) % 256, 255 - i, (i * 11) % 256], i * 4);
    const folder = mkdtempSync(join(tmpdir(), "vexlora-picture-"));
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    writeFileSync(join(folder, "p.png"), pngOf(width, height, pixels));
    execFileSync("cwebp", ["-quiet", "-lossless", "-exact", join(folder, "p.png"), "-o", join(folder, "p.webp")]);
    for (const file of ["p.png", "p.webp"]) {
      const decoded = await page.evaluate((bytes) => new Promise((done) => {
        const worker = new Worker("decode_worker.js");
        worker.onmessage = ({ data }) => done(data.pixels && { width: data.width, height: data.height,
                                                              pixels: [...data.pixels] });
        worker.postMessage({ ticket: 1, file: new Uint8Array(bytes) });
      }), [...readFileSync(join(folder, file))]);
      assert.deepEqual(decoded && { ...decoded, pixels: Buffer.from(decoded.pixels) }, { width, height, pixels }, file);
    }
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
