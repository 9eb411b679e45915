// The history's back button as the game's back key. The game keeps entries of its own above the one the page
// was opened on, enough that however fast back is pressed the browser lands on one of them: each landing is
// one back key, and the entries are put back at once. Only leave() goes further, to the page before the
// game. (Chromium's back button skips entries a page made before the player ever touched it: until the first
// touch a back still leaves.)

const kEntries = 8;

// `onBack` runs once per back; leave() goes to the page before the game and resolves false when there is
// none (the game was the first page of the tab).
export function keepBackInGame(onBack) {
  const load = Math.random().toString(36).slice(2);
  // A reload starts on one of the entries an earlier load made; they stay below this load's own.
  const earlier = history.state?.vexlora;
  const below = earlier ? earlier.below + earlier.depth : 0;
  const before = earlier ? earlier.before : history.length > 1;
  let depth = 0;
  let leaving = false;
  const entry = (d) => ({ vexlora: { load, depth: d, below, before } });
  const fill = () => {
    while (depth < kEntries) history.pushState(entry(++depth), "");
  };
  history.replaceState(entry(0), "");
  fill();

  // Each traversal is one press of back, however far the presses queued before it had taken the browser
  // (they were aimed at entries below the ones put back since).
  addEventListener("popstate", (e) => {
    if (leaving) return;
    const s = e.state?.vexlora;
    depth = s && s.load === load ? s.depth : 0;
    onBack();
    fill();
  });
  // Back in the page from the browser's cache after leaving: the entries are made again.
  addEventListener("pageshow", (e) => {
    if (!e.persisted) return;
    leaving = false;
    const s = history.state?.vexlora;
    depth = s && s.load === load ? s.depth : 0;
    fill();
  });

  return {
    leave() {
      if (!before) return false;
      leaving = true;
      history.go(-(depth + below + 1));
      return true;
    },
  };
}
