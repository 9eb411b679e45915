// The page around the game: loads the asset pack with a progress bar, then the game (vexlora.js); fits the
// canvas into the window; asks for landscape; unlocks sound and enters full screen on the first touch; turns
// the history's back into the back key and a hidden page into the background; keeps the game offline
// through the service worker. `window.vexlora` lets a script of the program's language play in the page.

import { createHost } from "./host.js";
import { createPictures } from "./pictures.js";
import { followTheScreen } from "./screen.js";
import { parseScript, playScript } from "./script.js";
import { fetchVoices } from "./voices.js";

const canvas = document.getElementById("canvas");
const fill = document.getElementById("fill");
const query = new URLSearchParams(location.search);
const timing = { pageStart: performance.timeOrigin, started: null, frames: [], work: [], sceneChanges: [] };

// The languages the game may speak, most wanted first: "?lang=it" for a test, else the browser's.
function preferredLanguages() {
  const asked = query.get("lang");
  if (asked) return [asked];
  return navigator.languages?.length ? [...navigator.languages] : [navigator.language || ""];
}

const Module = {
  canvas,
  vexloraHost: createHost(),
  vexloraStart: query.get("start") || "",
  vexloraLanguages: preferredLanguages(),
  // The pack's loader reports "Downloading data... (loaded/total)".
  setStatus(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || "");
    if (m && Number(m[2]) > 0) fill.style.width = (100 * Number(m[1])) / Number(m[2]) + "%";
  },
  vexloraStarted() {
    timing.started = performance.now();
    document.getElementById("loading").hidden = true;
    fit();
    keepOffline();
  },
  vexloraFrame(milliseconds, sceneChanged, worked) {
    if (sceneChanged) timing.sceneChanges.push(timing.frames.length);
    timing.frames.push(milliseconds);
    timing.work.push(worked);
  },
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};
Module.vexloraVoices = fetchVoices(Module);
// "?pictures=game" leaves the decoding to the game (for comparing).
Module.vexloraPictures = query.get("pictures") === "game" ? null : createPictures();
window.Module = Module;

// The canvas, at the screen's pixels, is shown at the window's CSS size, centred (and fitted, while the
// game has not caught up with a new size yet).
function fit() {
  const portrait = innerHeight > innerWidth;
  document.getElementById("turn").hidden = !portrait || timing.started === null;
  if (!canvas.width || !canvas.height) return;
  const scale = Math.min(innerWidth / canvas.width, innerHeight / canvas.height);
  const w = canvas.width * scale, h = canvas.height * scale;
  Object.assign(canvas.style, {
    width: w + "px", height: h + "px", left: (innerWidth - w) / 2 + "px", top: (innerHeight - h) / 2 + "px",
  });
}
followTheScreen(Module, fit);

// Browsers start sound only after a gesture, and full screen only in one.
let unlocked = false;
function firstGesture() {
  if (unlocked) return;
  unlocked = true;
  Module.SDL2?.audioContext?.resume?.();
  if (query.get("fullscreen") !== "no" && document.documentElement.requestFullscreen && !document.fullscreenElement)
    document.documentElement
      .requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation?.lock?.("landscape"))
      .catch(() => {});
}
for (const type of ["touchend", "mouseup", "keyup"]) addEventListener(type, firstGesture, { capture: true });
// Sound that a later gesture is needed for (a context the browser suspended again).
addEventListener("touchend", () => Module.SDL2?.audioContext?.resume?.(), { capture: true });

canvas.addEventListener("touchcancel", (e) => {
  for (const t of e.changedTouches) Module._vx_page_touch_cancelled?.(t.identifier);
});
document.addEventListener("visibilitychange", () => Module._vx_page_hidden?.(document.hidden ? 1 : 0));
// The history's back is the back key: one entry of our own stays on top of the page's.
history.pushState({ vexlora: true }, "");
addEventListener("popstate", () => {
  history.pushState({ vexlora: true }, "");
  Module._vx_page_back?.();
});

// Once the game runs, so that the worker keeps what the page has downloaded instead of fetching it again.
function keepOffline() {
  if ("serviceWorker" in navigator && query.get("offline") !== "no")
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("vexlora: no offline copy:", e.message));
}

function load(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement("script");
    s.src = src;
    s.async = false;
    s.onload = resolve;
    s.onerror = () => reject(new Error("cannot load " + src));
    document.body.appendChild(s);
  });
}
load("pack.js")
  .then(() => load("vexlora.js"))
  .catch((e) => console.error("vexlora:", e.message));

// A script of the program's language, played with the browser's touch events on the canvas.
function touchEvent(type, point) {
  const touch = new Touch({ identifier: 0, target: canvas, clientX: point.x, clientY: point.y });
  const down = type !== "end";
  canvas.dispatchEvent(
    new TouchEvent("touch" + type, {
      bubbles: true, cancelable: true,
      touches: down ? [touch] : [], targetTouches: down ? [touch] : [], changedTouches: [touch],
    }),
  );
}

function nextSteps(target) {
  return new Promise((resolve) => {
    const check = () => (Module._vx_page_steps() >= target ? resolve() : requestAnimationFrame(check));
    check();
  });
}

// What a program call wrote to a file of the page's memory (a shot, a dump), the file then removed.
function written(call, file) {
  const path = "/tmp/" + file.replace(/[^A-Za-z0-9_.-]/g, "_");
  if (!Module.ccall(call, "number", ["string"], [path])) throw new Error("cannot write " + file);
  const bytes = Module.FS.readFile(path);
  Module.FS.unlink(path);
  return bytes;
}
const dumped = (file) => JSON.parse(new TextDecoder().decode(written("vx_page_dump", file)));

window.vexlora = {
  timing,
  steps: () => (Module._vx_page_steps ? Module._vx_page_steps() : 0),
  started: () => timing.started !== null,
  // Plays `text`; resolves with the shots (PNG Blobs) and dumps (node trees) it took, by file name.
  async play(text, name = "script") {
    const taken = {};
    await playScript(parseScript(text, name), {
      rect: () => canvas.getBoundingClientRect(),
      touch: touchEvent,
      steps: () => Module._vx_page_steps(),
      waitSteps: nextSteps,
      key: () => Module._vx_page_back(),
      background: () => Module._vx_page_hidden(1),
      foreground: () => Module._vx_page_hidden(0),
      shot: (file) => (taken[file] = new Blob([written("vx_page_shot", file)], { type: "image/png" })),
      dump: (file) => (taken[file] = dumped(file)),
    });
    return taken;
  },
  // The running scene's node tree, as the script's dump writes it.
  dump: () => dumped("scene.json"),
};
