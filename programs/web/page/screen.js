// The canvas at the screen's own pixels, and the edges the screen keeps for itself. The game sizes its canvas
// from the page's CSS size and devicePixelRatio (platform/web/device_pixels.h); this tells it when either
// changes, and hands it the safe-area insets (a notch, a home bar) that CSS's env() gives a probe, before the
// game starts and after every resize or rotation.

function insetProbe() {
  const probe = document.createElement("div");
  probe.style.cssText =
    "position: fixed; left: 0; top: 0; visibility: hidden; pointer-events: none; padding: " +
    "env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
  document.body.appendChild(probe);
  return probe;
}

// `fit` places the canvas on the page once the game has its new size.
export function followTheScreen(Module, fit) {
  const probe = insetProbe();
  const insets = () => {
    const style = getComputedStyle(probe);
    return ["Left", "Top", "Right", "Bottom"].map((side) => parseFloat(style["padding" + side]) || 0);
  };
  const follow = () => {
    Module._vx_page_safe_area?.(...insets());
    Module._vx_page_resize?.();
    fit();
  };
  // The program's exports exist from here on; the game itself starts later, once the storage has loaded.
  const initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    initialized?.();
    Module._vx_page_safe_area(...insets());
  };
  addEventListener("resize", follow);
  screen.orientation?.addEventListener?.("change", follow);
  // A new ratio alone (a zoom, the window taken to another screen) need not resize the window.
  const watchRatio = () =>
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener(
      "change", () => (follow(), watchRatio()), { once: true });
  watchRatio();
}
