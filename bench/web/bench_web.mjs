// Figures of the browser build in headless Chromium (software WebGL): download sizes, time from page load to
// the splash on loopback, and, while experiment 1 is played from the splash at a phone's device pixels
// (844x390 at 3) and a tablet's (1024x768 at 2), the game's own work per frame and the time between the
// frames the browser drives, beside a trivial WebGL page of the same canvas in the same browser (the floor).
//   node bench/web/bench_web.mjs [site]     (after scripts/web-build.sh and npm ci in tests/web)

import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { kRepoRoot, kToFirstExperiment, launch, openPage, play, serve, waitForStart } from "../../tests/web/driver.mjs";

const site = process.argv[2] || join(kRepoRoot, "build-web/programs/web/site");
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const size = (f) => statSync(join(site, f)).size;

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const pageFiles = readdirSync(site).filter((f) => /\.(js|html|webmanifest|png)$/.test(f));
const voices = readdirSync(join(site, "voices"), { recursive: true }).filter((f) => f.endsWith(".mp3"));
const voiceBytes = (pattern) => voices.filter((f) => pattern.test(f)).reduce((sum, f) => sum + size(join("voices", f)), 0);
console.log("download: wasm %s, game js %s, pack %s (+ loader %s), page %s; at the start %s; " +
  "voices apart: English %s, Italian %s, experiment 1's English %s",
  mb(size("vexlora.wasm")), mb(size("vexlora.js")), mb(size("pack.data")), mb(size("pack.js")),
  mb(pageFiles.filter((f) => !["vexlora.js", "pack.js"].includes(f)).reduce((sum, f) => sum + size(f), 0)),
  mb(["pack.data", "vexlora.wasm", ...pageFiles].reduce((sum, f) => sum + size(f), 0)),
  mb(voiceBytes(/^narration_/)), mb(voiceBytes(/^it\//)), mb(voiceBytes(/^narration_[a-z_]*?_1(_\d+)?\.mp3$/)));

// The floor: a canvas of the same pixels, cleared and one triangle drawn each animation frame.
const kFloorPage = `<canvas id=c style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.getElementById("c"); c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const gl = c.getContext("webgl");
const sh = (t, src) => { const s = gl.createShader(t); gl.shaderSource(s, src); gl.compileShader(s); return s; };
const p = gl.createProgram();
gl.attachShader(p, sh(gl.VERTEX_SHADER, "attribute vec2 a; void main() { gl_Position = vec4(a, 0, 1); }"));
gl.attachShader(p, sh(gl.FRAGMENT_SHADER, "precision mediump float; uniform float t; void main() { gl_FragColor = vec4(t, 0.5, 0.2, 1); }"));
gl.linkProgram(p); gl.useProgram(p);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 0, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
window.frames_ = []; let last = 0;
const frame = (now) => { if (last) frames_.push(now - last); last = now;
  gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); gl.uniform1f(gl.getUniformLocation(p, "t"), (now % 1000) / 1000);
  gl.drawArrays(gl.TRIANGLES, 0, 3); requestAnimationFrame(frame); };
requestAnimationFrame(frame);
</script>`;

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
  const figures = (values) =>
    `median ${quantile(values, 0.5).toFixed(1)}, p99 ${quantile(values, 0.99).toFixed(1)}`;
  for (const [viewport, pixelRatio] of [[{ width: 844, height: 390 }, 3], [{ width: 1024, height: 768 }, 2]]) {
    const floor = await openPage(browser, "about:blank", viewport, { pixelRatio });
    await floor.page.setContent(kFloorPage);
    await floor.page.waitForTimeout(10000);
    const floorFrames = await floor.page.evaluate(() => frames_);
    await floor.context.close();

    const s = await openPage(browser, server.url + "?offline=no", viewport, { pixelRatio });
    await waitForStart(s.page);
    const canvas = await s.page.evaluate(() => [canvas.width, canvas.height].join("x"));
    // The page marks the frames that follow a scene change.
    await play(s, script);
    const { frames, work, sceneChanges } = await s.page.evaluate(() => vexlora.timing);
    const names = ["splash", "menu", "loading", "level selection", "experiment 1"];
    const bounds = [0, ...sceneChanges, frames.length];
    console.log(`${viewport.width}x${viewport.height} at ${pixelRatio} (canvas ${canvas}): ${frames.length} frames; ` +
      `floor: between frames ${figures(floorFrames)} ms`);
    console.log(`  whole run: game work ${figures(work)} ms; between frames ${figures(frames)} ms`);
    for (let i = 0; i + 1 < bounds.length; ++i) {
      const part = frames.slice(bounds[i], bounds[i + 1]);
      if (!part.length) continue;
      // The scene change's own frames: its first second (a fade shows the new scene from its middle on).
      let spent = 0;
      const change = part.filter((ms) => (spent += ms) - ms < 1000);
      console.log("  %s: work %s ms; between frames %s ms, worst %s ms; worst in its first second %s ms",
        (names[i] || "scene " + i).padEnd(16), figures(work.slice(bounds[i], bounds[i + 1])), figures(part),
        Math.max(...part).toFixed(1), Math.max(...change).toFixed(1));
    }
    await s.context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
