// Figures of the browser build in headless Chromium (software WebGL): download sizes with either asset pack,
// time from page load to the splash on loopback, and, while experiment 1 is played from the splash at a
// phone's device pixels (844x390 at 3) and at 1024x768 at 2, the game's own work per frame and the time
// between the frames the browser drives, beside the same figure of a trivial WebGL page of the same size (the
// machine's floor).
//   node bench/web/bench_web.mjs [site]     (after scripts/web-build.sh and npm ci in tests/web)

import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { kPhone, kRepoRoot, kToFirstExperiment, launch, openPage, play, serve, waitForStart } from "../../tests/web/driver.mjs";

// A canvas of the same pixels, cleared to another colour in each animation frame, so that every frame is
// drawn and presented: what the browser itself needs for a frame of that size.
function floorPage(seconds) {
  return new Promise((done) => {
    const canvas = document.createElement("canvas");
    canvas.width = innerWidth * devicePixelRatio;
    canvas.height = innerHeight * devicePixelRatio;
    canvas.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%";
    document.body.appendChild(canvas);
    const gl = canvas.getContext("webgl");
    const frames = [];
    let last = 0;
    const end = performance.now() + seconds * 1000;
    const frame = (now) => {
      if (last) frames.push(now - last);
      last = now;
      gl.clearColor(0.5, 0.7, (frames.length % 60) / 60, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      if (now < end) requestAnimationFrame(frame);
      else done(frames);
    };
    requestAnimationFrame(frame);
  });
}

const site = process.argv[2] || join(kRepoRoot, "build-web/programs/web/site");
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const size = (f) => statSync(join(site, f)).size;

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// What a visit downloads with each pack (the page's files, the game, the pack and its loader; the voices
// apart). The browser test counts a first visit's bytes as served, the first experiment's voices included.
const packFiles = { standard: ["pack.data", "pack.js"], hd: ["pack-hd.data", "pack-hd.js"] };
const pageFiles = readdirSync(site, { withFileTypes: true })
  .filter((e) => e.isFile() && !Object.values(packFiles).flat().includes(e.name)).map((e) => e.name);
const pageBytes = pageFiles.reduce((sum, f) => sum + size(f), 0);
console.log("download: wasm %s, game js %s, the page's other files %s", mb(size("vexlora.wasm")),
  mb(size("vexlora.js")), mb(pageBytes - size("vexlora.wasm") - size("vexlora.js")));
for (const [pack, [data, loader]] of Object.entries(packFiles))
  console.log("  %s pack: %s (+ loader %s), total %s", pack.padEnd(8), mb(size(data)), mb(size(loader)),
    mb(pageBytes + size(data) + size(loader)));

const server = await serve(site);
const browser = await launch();
try {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const s = await openPage(browser, server.url + "?offline=no");
    await waitForStart(s.page);
    loads.push(await s.page.evaluate(() => vexlora.timing.started));
    await s.context.close();
  }
  console.log("page load to splash (fresh tab, loopback, 5 runs): median %s ms, worst %s ms",
    quantile(loads, 0.5).toFixed(0), Math.max(...loads).toFixed(0));

  const script = kToFirstExperiment + readFileSync(join(kRepoRoot, "docs/screens/view1.script"), "utf8")
    .split("\n").filter((l) => !l.startsWith("shot")).join("\n");
  const screens = [
    { name: "phone 844x390 at 3", viewport: kPhone, pixelRatio: 3 },
    { name: "tablet 1024x768 at 2", viewport: { width: 1024, height: 768 }, pixelRatio: 2 },
  ];
  const figures = (values) =>
    `median ${quantile(values, 0.5).toFixed(1)} ms, p99 ${quantile(values, 0.99).toFixed(1)} ms`;
  for (const { name, viewport, pixelRatio } of screens) {
    const floor = await openPage(browser, "about:blank", viewport, { pixelRatio });
    const floorFrames = await floor.page.evaluate(floorPage, 20);
    await floor.context.close();

    const s = await openPage(browser, server.url + "?offline=no&fullscreen=no", viewport, { pixelRatio });
    await waitForStart(s.page);
    // The page marks the frames that follow a scene change.
    await play(s, script);
    const { frames, sceneChanges, work, decode } = await s.page.evaluate(() => vexlora.timing);
    const canvas = await s.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return c.width + "x" + c.height;
    });
    console.log(`${name} (canvas ${canvas}): ${frames.length} frames`);
    console.log(`  floor (a trivial WebGL page): between frames ${figures(floorFrames)}`);
    console.log(`  game's own work per frame: ${figures(work)}; spare-time decoding: ${figures(decode)}, ` +
                `worst ${Math.max(...decode).toFixed(1)} ms`);
    const names = ["splash", "menu", "loading", "level selection", "experiment 1"];
    const bounds = [0, ...sceneChanges, frames.length];
    for (let i = 0; i + 1 < bounds.length; ++i) {
      const part = frames.slice(bounds[i], bounds[i + 1]);
      if (!part.length) continue;
      // The scene change's own frames: its first second (a fade shows the new scene from its middle on).
      let spent = 0;
      const change = part.filter((ms) => (spent += ms) - ms < 1000);
      console.log("  %s: between frames %s, worst %s ms; worst in its first second %s ms; work p99 %s ms",
        (names[i] || "scene " + i).padEnd(16), figures(part), Math.max(...part).toFixed(1),
        Math.max(...change).toFixed(1), quantile(work.slice(bounds[i], bounds[i + 1]), 0.99).toFixed(1));
    }
    await s.context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
