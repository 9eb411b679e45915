// Drives the browser build in the machine's own Chromium (found on PATH, or named by VX_CHROMIUM; never
// downloaded): serves the site on loopback, opens pages with a touch screen, and plays the program's script
// language through the browser's real touch input (CDP Input.dispatchTouchEvent), with the page's own script
// player (programs/web/page/script.js). Shared by the browser test and bench/web.

import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { existsSync } from "node:fs";
import { delimiter, extname, join, normalize, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import assert from "node:assert/strict";
import { chromium } from "playwright-core";

const kTypes = {
  ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};

// Serves `folder` on 127.0.0.1 at a free port; resolves with { url, close() }. `served(path, bytes)` hears
// each file sent.
export function serve(folder, served = () => {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    try {
      const info = await stat(file);
      if (!file.startsWith(root) || !info.isFile()) throw new Error("not a file");
      // As any static server: the file's time, so that the browser may keep it in its cache.
      const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
      if (request.headers["if-modified-since"] && new Date(request.headers["if-modified-since"]) >= modified) {
        response.writeHead(304).end();
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": kTypes[extname(file)] || "application/octet-stream", "Last-Modified": modified.toUTCString(),
      });
      response.end(body);
      served(path, body.length);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) =>
    server.listen(0, "127.0.0.1", () =>
      done({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((c) => server.close(c)) })));
}

export function findChromium() {
  const chosen = process.env.VX_CHROMIUM;
  if (chosen) {
    if (!existsSync(chosen)) throw new Error(`VX_CHROMIUM names ${chosen}, which does not exist`);
    return chosen;
  }
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser", "google-chrome"])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

export async function launch() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no Chromium on PATH (install Debian's chromium or set VX_CHROMIUM)");
  // Without the background-networking flags Chromium keeps calling out to the network; --disable-gpu: WebGL
  // then runs in software. Playwright passes --no-sandbox itself.
  return chromium.launch({ executablePath, headless: true, args: kChromiumArgs });
}

const kChromiumArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync"];

// A browser with a profile of its own in `folder` (a disk cache, as a family's browser has), showing one page
// of `size` at `pixelRatio` with a touch screen; resolves with { context, page, log, cdp } as openPage does.
export async function launchWithProfile(folder, size, pixelRatio) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no Chromium on PATH (install Debian's chromium or set VX_CHROMIUM)");
  const context = await chromium.launchPersistentContext(folder, {
    executablePath, headless: true, args: kChromiumArgs, viewport: size, hasTouch: true, isMobile: true,
    deviceScaleFactor: pixelRatio,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  return { context, page, log, cdp: await context.newCDPSession(page) };
}

// A phone held sideways: touch, no mouse needed.
export const kPhone = { width: 844, height: 390 };

export async function openPage(browser, url, size = kPhone, { touch = true, initScript, pixelRatio = 1 } = {}) {
  const context = await browser.newContext({
    viewport: size, hasTouch: touch, isMobile: touch, deviceScaleFactor: pixelRatio,
  });
  if (initScript) await context.addInitScript(initScript);
  return openTab(context, url);
}

// Another page in the same browser context: the same origin's storage, locks and service worker.
export async function openTab(context, url) {
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  await page.goto(url);
  return { context, page, log, cdp: await context.newCDPSession(page) };
}

export async function waitForStart(page, timeout = 60000) {
  await page.waitForFunction(() => window.vexlora?.started(), null, { timeout });
}

export async function scene(page) {
  return page.evaluate(() => vexlora.dump()?.class ?? null);
}

// The sprites drawn now (visible, with every ancestor visible), by image name.
export async function visibleImages(page) {
  return page.evaluate(() => {
    const seen = [];
    const walk = (n) => {
      if (!n || !n.visible) return;
      if (n.image) seen.push({ image: n.image, opacity: n.opacity, scale: n.scaleX });
      for (const c of n.children || []) walk(c);
    };
    walk(vexlora.dump());
    return seen;
  });
}

// How much of the canvas shows a picture: the share of pixels that are not black, and the mean colour.
export async function pictureOnScreen(page) {
  const png = (await page.screenshot()).toString("base64");
  return page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    c.drawImage(bitmap, 0, 0);
    const { data } = c.getImageData(0, 0, bitmap.width, bitmap.height);
    let lit = 0;
    const mean = [0, 0, 0];
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] + data[i + 1] + data[i + 2] > 30) ++lit;
      for (let k = 0; k < 3; ++k) mean[k] += data[i + k];
    }
    const n = data.length / 4;
    return { lit: lit / n, mean: mean.map((m) => m / n) };
  }, png);
}

let scriptModule;
async function scriptPlayer() {
  if (!scriptModule) {
    const file = resolve(import.meta.dirname ?? new URL(".", import.meta.url).pathname, "../../programs/web/page/script.js");
    scriptModule = await import(pathToFileURL(file).href);
  }
  return scriptModule;
}

// Plays a script of the program's language with real touches; `shot(file)` takes the script's shots.
export async function play(session, text, { name = "script", shot = async () => {} } = {}) {
  const { page, cdp } = session;
  const { parseScript, playScript } = await scriptPlayer();
  const rect = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const kinds = { start: "touchStart", move: "touchMove", end: "touchEnd" };
  await playScript(parseScript(text, name), {
    rect: () => rect,
    touch: (type, p) =>
      cdp.send("Input.dispatchTouchEvent", {
        type: kinds[type], touchPoints: type === "end" ? [] : [{ x: p.x, y: p.y, id: 0 }],
      }),
    steps: () => page.evaluate(() => vexlora.steps()),
    waitSteps: (target) => page.waitForFunction((t) => vexlora.steps() >= t, target, { polling: "raf", timeout: 0 }),
    key: () => page.keyboard.press("Escape"),
    background: () => page.evaluate(() => Module._vx_page_hidden(1)),
    foreground: () => page.evaluate(() => Module._vx_page_hidden(0)),
    shot,
    dump: async () => {},
  });
}

// Menu to the first level card, for a fresh store: the splash, the menu's entry guard, Play, the loading
// screen, the card, the fade into the experiment.
export const kToFirstExperiment = "wait 7\ntap 568 90\nwait 4\ntap 568 320\nwait 2\n";
export const kRepoRoot = resolve(new URL("../..", import.meta.url).pathname);
// The site scripts/web-build.sh made, or the one VX_WEB_SITE names.
export const kSite = process.env.VX_WEB_SITE || join(kRepoRoot, "build-web/programs/web/site");

// The site served and a browser launched for test `t`, both closed when it ends; fails at once without a
// browser build.
export async function startSite(t) {
  assert.ok(existsSync(join(kSite, "vexlora.wasm")), `no browser build in ${kSite} (run scripts/web-build.sh)`);
  const server = await serve(kSite);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  return { server, browser, origin: new URL(server.url).origin };
}
