// The page around the game: plays in one tab at a time; loads the asset pack with a progress bar, then the
// game (vexlora.js); keeps the game's folder in the browser's storage; fits the canvas into the window; asks
// for landscape; unlocks sound and enters full screen on the first touch; turns the history's back into the
// back key and a hidden page into the background; keeps the game offline through the service worker.
// `window.vexlora` lets a script of the program's language play in the page.

import { keepBackInGame } from "./back.js";
import { createHost } from "./host.js";
import { playInOneTab } from "./one_tab.js";
import { choosePack, kPacks } from "./pack_choice.js";
import { followTheScreen } from "./screen.js";
import { parseScript, playScript } from "./script.js";
import { createStorage, programFolder } from "./storage.js";
import { fetchVoices } from "./voices.js";

const canvas = document.getElementById("canvas");
const fill = document.getElementById("fill");
const query = new URLSearchParams(location.search);
const timing = { pageStart: performance.timeOrigin, started: null, frames: [], sceneChanges: [], work: [], decode: [] };

// The game is held (its clock stopped, silent) while any reason holds: the page hidden, another tab playing,
// the player gone through Leave, the WebGL context lost.
const holds = new Set();
function hold(reason, on) {
  const before = holds.size > 0;
  if (on) holds.add(reason);
  else holds.delete(reason);
  if (before !== holds.size > 0) Module._vx_page_hidden?.(holds.size > 0 ? 1 : 0);
}

const cover = (id, on) => (document.getElementById(id).hidden = !on);

// Told once a visit, small and out of the child's way: the browser keeps no progress.
let toldNotKept = false;
function tellNotKept() {
  if (toldNotKept) return;
  toldNotKept = true;
  cover("not-kept", true);
}
document.getElementById("not-kept").addEventListener("pointerup", () => cover("not-kept", false));

const back = keepBackInGame(() => Module._vx_page_back?.());

// The canvas has as many pixels as the screen shows it on (devicePixelRatio), up to kMaxPixelRatio;
// `?dpr=N` sets a lower cap (to measure). The game fits its design space to that size once, at start.
const kMaxPixelRatio = 3;
function canvasSize() {
  const cap = Math.min(kMaxPixelRatio, Number(query.get("dpr")) || kMaxPixelRatio);
  const ratio = Math.max(1, Math.min(devicePixelRatio || 1, cap));
  const long = Math.max(innerWidth, innerHeight, 1), short = Math.max(Math.min(innerWidth, innerHeight), 1);
  return { width: Math.round(long * ratio), height: Math.round(short * ratio) };
}

// The pictures the game hands over are decoded by the browser on a worker (decode_worker.js); the pixels
// go back to the game as they come. Null where the browser cannot (no OffscreenCanvas): the game decodes.
function createDecoder() {
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined" || query.get("decode") === "game")
    return null;
  let worker;
  try {
    worker = new Worker("decode_worker.js");
  } catch {
    return null;
  }
  // A picture without pixels from here is decoded by the game; so is every one after the worker failed.
  const waiting = new Set();
  let failed = false;
  const answer = (ticket, width, height, pixels) => {
    waiting.delete(ticket);
    const at = pixels ? Module._malloc(pixels.length) : 0;
    if (at) Module.HEAPU8.set(pixels, at);
    Module._vx_page_decoded(ticket, at ? width : 0, at ? height : 0, at);
    if (at) Module._free(at);
  };
  worker.onmessage = ({ data: { ticket, width, height, pixels } }) => answer(ticket, width, height, pixels);
  worker.onerror = (e) => {
    console.warn("vexlora: the browser's picture decoding stopped:", e.message);
    failed = true;
    for (const ticket of [...waiting]) answer(ticket, 0, 0, null);
  };
  return {
    decode(ticket, file) {
      if (failed) return queueMicrotask(() => answer(ticket, 0, 0, null));
      waiting.add(ticket);
      worker.postMessage({ ticket, file }, [file.buffer]);
    },
  };
}

// The languages the game may speak, most wanted first: "?lang=it" for a test, else the browser's.
function preferredLanguages() {
  const asked = query.get("lang");
  if (asked) return [asked];
  return navigator.languages?.length ? [...navigator.languages] : [navigator.language || ""];
}

const Module = {
  canvas,
  vexloraHost: createHost({
    leave() {
      if (back.leave()) return;
      // The game was the tab's first page: there is nowhere to go back to, so the game rests until a tap.
      hold("left", true);
      cover("goodbye", true);
    },
  }),
  vexloraCanvasSize: canvasSize,
  vexloraDecoder: createDecoder(),
  vexloraStorageFor: (folder) => createStorage(folder, programFolder(Module, folder, tellNotKept)),
  vexloraPersist() {
    navigator.storage?.persist?.().then(
      (kept) => console.log("vexlora: the browser " + (kept ? "keeps" : "may drop") + " the site's storage when space runs short"),
      () => {},
    );
  },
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
    if (holds.size) Module._vx_page_hidden(1);  // hidden while it loaded
    fit();
    keepOffline();
  },
  vexloraFrame(milliseconds, sceneChanged, workMilliseconds, decodeMilliseconds) {
    if (sceneChanged) timing.sceneChanges.push(timing.frames.length);
    timing.frames.push(milliseconds);
    timing.work.push(workMilliseconds);
    timing.decode.push(decodeMilliseconds);
  },
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};
Module.vexloraVoices = fetchVoices(Module);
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
document.addEventListener("visibilitychange", () => hold("hidden", document.hidden));
// A phone's browser drops the WebGL context of a page in the background; the game rests meanwhile and then
// draws again with its pictures (preventing the default lets the browser restore the context).
canvas.addEventListener("webglcontextlost", (e) => {
  e.preventDefault();
  hold("context", true);
});
canvas.addEventListener("webglcontextrestored", () => {
  Module._vx_page_context_restored?.();
  hold("context", false);
});
document.getElementById("goodbye").addEventListener("pointerup", () => {
  cover("goodbye", false);
  hold("left", false);
});

// Once the game runs, so that the worker keeps what the page has downloaded instead of fetching it again; it
// keeps the asset pack the page loaded.
function keepOffline() {
  if ("serviceWorker" in navigator && query.get("offline") !== "no")
    navigator.serviceWorker.register("sw.js?pack=" + Module.vexloraPack)
      .catch((e) => console.warn("vexlora: no offline copy:", e.message));
}

// The asset pack for this screen (pack_choice.js), loaded before the game.
async function loadPack() {
  Module.vexloraPack = await choosePack(query, canvasSize);
  await load(kPacks[Module.vexloraPack].loader);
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
playInOneTab({
  elsewhere(playHere) {
    cover("loading", false);
    cover("elsewhere", true);
    document.getElementById("play-here").onclick = () => {
      cover("elsewhere", false);
      cover("loading", true);
      playHere();
    };
  },
  lost(playHere) {
    hold("elsewhere", true);
    cover("elsewhere", true);
    document.getElementById("play-here").onclick = playHere;
  },
})
  .then(loadPack)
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
  pack: () => Module.vexloraPack,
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
