// The program's script language (docs/running.md: wait, tap, down, move, up, drag, key back, background,
// foreground, shot, dump) played through touch events. The page plays it with the browser's own touch
// events (vexlora.play in page.js); the browser test plays the same commands through the browser's input
// (tests/web). Points are design units on the centred 1136 x 640 area, placed by the start-up fit.

export const kDesign = { width: 1136, height: 640 };
const kFrameSeconds = 1 / 60;
const kDefaultDragMoves = 10;
const kMaxWaitSeconds = 1e7;
const kMaxCoordinate = 1e6;
const kNumber = /^-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

function quoted(word) {
  return "'" + word.slice(0, 40) + "'" + (word.length > 40 ? ` (${word.length} bytes)` : "");
}

function parseLine(text) {
  const words = text.split(/[ \t]+/).filter((w) => w);
  const verb = words[0];
  const args = words.slice(1);
  if (verb === "shot" || verb === "dump") {
    const file = text.trim().slice(verb.length).trim();
    if (!file) throw new Error(`'${verb}' needs a file name`);
    return { kind: verb, file };
  }
  const numbers = (min, max, usage) => {
    if (args.length < min || args.length > max) throw new Error(`'${verb}' needs ${usage}`);
    return args.map((w) => {
      if (!kNumber.test(w) || !Number.isFinite(Number(w))) throw new Error("malformed number " + quoted(w));
      return Number(w);
    });
  };
  const point = (n, i) => {
    if (Math.abs(n[i]) > kMaxCoordinate || Math.abs(n[i + 1]) > kMaxCoordinate)
      throw new Error("coordinate out of range " + quoted(args[Math.abs(n[i]) > kMaxCoordinate ? i : i + 1]));
    return { x: n[i], y: n[i + 1] };
  };
  switch (verb) {
    case "wait": {
      const [s] = numbers(1, 1, "a duration in seconds");
      if (s < 0) throw new Error("'wait' needs a duration of 0 or more seconds");
      if (s > kMaxWaitSeconds) throw new Error("'wait' takes at most 10000000 seconds");
      return { kind: "wait", frames: Math.round(s / kFrameSeconds) };
    }
    case "tap":
    case "down":
    case "move":
    case "up":
      return { kind: verb, at: point(numbers(2, 2, "X Y"), 0) };
    case "drag": {
      const n = numbers(4, 5, "X1 Y1 X2 Y2 [N]");
      const moves = n.length === 5 ? n[4] : kDefaultDragMoves;
      if (moves < 1 || moves !== Math.floor(moves) || moves > 1e9)
        throw new Error("'drag' needs a whole number of moves of 1 or more");
      return { kind: "drag", from: point(n, 0), to: point(n, 2), moves };
    }
    case "key":
      if (args.length !== 1) throw new Error("'key' needs a key name (back)");
      if (args[0] !== "back") throw new Error("unknown key " + quoted(args[0]));
      return { kind: "key" };
    case "background":
    case "foreground":
      if (args.length) throw new Error(`'${verb}' takes no arguments`);
      return { kind: verb };
  }
  throw new Error("unknown command " + quoted(verb));
}

// The commands of a script; an error names the line: "NAME:LINE: message".
export function parseScript(text, name = "script") {
  const commands = [];
  text.split("\n").forEach((raw, i) => {
    const line = raw.replace(/#.*/, "").trim();
    if (!line) return;
    try {
      commands.push(parseLine(line));
    } catch (e) {
      throw new Error(`${name}:${i + 1}: ${e.message}`);
    }
  });
  return commands;
}

// Where a design point lies on a canvas shown at `rect` (CSS pixels: left, top, width, height): the
// start-up fit fixes the width when the canvas is narrower than 1136:640 and the height otherwise, with
// the design area centred.
export function designToClient(p, rect) {
  const { width: w, height: h } = rect;
  let scale, offsetX = 0, offsetY = 0;
  if (kDesign.width / kDesign.height > w / h) {
    scale = w / kDesign.width;
    offsetY = (h / scale - kDesign.height) / 2;
  } else {
    scale = h / kDesign.height;
    offsetX = (w / scale - kDesign.width) / 2;
  }
  return { x: rect.left + (p.x + offsetX) * scale, y: rect.top + h - (p.y + offsetY) * scale };
}

// Plays the commands. `io` does the work:
//   rect()                       the canvas on screen (CSS pixels)
//   touch(type, point)           type "start" | "move" | "end", point in CSS pixels (the script's touch)
//   steps()                      game steps run so far
//   waitSteps(target)            resolves once steps() >= target
//   key(), background(), foreground(), shot(file), dump(file)
// Touches of one command go before the next game step; drag moves one step apart, the up after the last
// move before the next step, as the headless runner does.
export async function playScript(commands, io) {
  const at = async (p) => designToClient(p, await io.rect());
  for (const c of commands) {
    switch (c.kind) {
      case "wait":
        await io.waitSteps((await io.steps()) + c.frames);
        break;
      case "tap":
        await io.touch("start", await at(c.at));
        await io.touch("end", await at(c.at));
        break;
      case "down":
        await io.touch("start", await at(c.at));
        break;
      case "move":
        await io.touch("move", await at(c.at));
        break;
      case "up":
        await io.touch("end", await at(c.at));
        break;
      case "drag": {
        await io.touch("start", await at(c.from));
        for (let k = 1; k <= c.moves; ++k) {
          await io.waitSteps((await io.steps()) + 1);
          const f = k / c.moves;
          await io.touch("move", await at({ x: c.from.x + (c.to.x - c.from.x) * f, y: c.from.y + (c.to.y - c.from.y) * f }));
        }
        await io.touch("end", await at(c.to));
        break;
      }
      case "key":
        await io.key();
        break;
      case "background":
        await io.background();
        break;
      case "foreground":
        await io.foreground();
        break;
      case "shot":
        await io.shot(c.file);
        break;
      case "dump":
        await io.dump(c.file);
        break;
    }
  }
}
