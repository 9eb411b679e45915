// Figures of the browser build in headless Chromium (software WebGL): download sizes, time from page load to
// the splash on loopback, and frame times measured in the page (the time between the frames the browser
// drives) while experiment 1 is played from the splash, at 1136x640 and at a phone size.
//   node bench/web/bench_web.mjs [site]     (after scripts/web-build.sh and npm ci in tests/web)

import { statSync } from "node:fs";
import { join } from "node:path";
import { readFileSync } from "node:fs";
import { kPhone, kRepoRoot, kToFirstExperiment, launch, openPage, play, serve, waitForStart } from "../../tests/web/driver.mjs";

const site = process.argv[2] || join(kRepoRoot, "build-web/programs/web/site");
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const size = (f) => statSync(join(site, f)).size;

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

console.log("download: wasm %s, game js %s, pack %s (+ loader %s), total %s",
  mb(size("vexlora.wasm")), mb(size("vexlora.js")), mb(size("pack.data")), mb(size("pack.js")),
  mb(["vexlora.wasm", "vexlora.js", "pack.data", "pack.js", "index.html", "page.js", "host.js", "script.js"]
    .reduce((sum, f) => sum + size(f), 0)));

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
  for (const viewport of [{ width: 1136, height: 640 }, kPhone]) {
    const s = await openPage(browser, server.url + "?offline=no", viewport);
    await waitForStart(s.page);
    // The page marks the frames that follow a scene change.
    await play(s, script);
    const { frames, sceneChanges } = await s.page.evaluate(() => vexlora.timing);
    const names = ["splash", "menu", "loading", "level selection", "experiment 1"];
    const bounds = [0, ...sceneChanges, frames.length];
    console.log(`${viewport.width}x${viewport.height}: ${frames.length} frames`);
    for (let i = 0; i + 1 < bounds.length; ++i) {
      const part = frames.slice(bounds[i], bounds[i + 1]);
      if (!part.length) continue;
      // The scene change's own frames: its first second (a fade shows the new scene from its middle on).
      let spent = 0;
      const change = part.filter((ms) => (spent += ms) - ms < 1000);
      console.log("  %s: median %s ms, p99 %s ms, worst %s ms; worst in its first second %s ms",
        (names[i] || "scene " + i).padEnd(16), quantile(part, 0.5).toFixed(1), quantile(part, 0.99).toFixed(1),
        Math.max(...part).toFixed(1), Math.max(...change).toFixed(1));
    }
    await s.context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
