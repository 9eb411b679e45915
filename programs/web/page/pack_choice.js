// Which asset pack the page loads: the high-density one ("hd", pictures at two texels per design unit) where
// the canvas shows the design space at more than 1.3 of its pixels per unit, else the standard one. The pack
// a service worker already keeps wins over the screen (the game then starts offline, and a device does not
// download the other pack for a resized window); `?pack=standard|hd` forces one.

export const kPacks = {
  standard: { loader: "pack.js", data: "pack.data" },
  hd: { loader: "pack-hd.js", data: "pack-hd.data" },
};
const kDesign = { width: 1136, height: 640 };
const kDenseAbove = 1.3;

// The pack for a canvas of `size` device pixels (landscape).
export function packForCanvas(size) {
  const density = Math.min(size.width / kDesign.width, size.height / kDesign.height);
  return density > kDenseAbove ? "hd" : "standard";
}

// Resolves with the name of the pack to load.
export async function choosePack(query, canvasSize) {
  const asked = query.get("pack");
  if (Object.hasOwn(kPacks, asked)) return asked;
  if (asked) console.warn(`vexlora: no pack "${asked}" (standard or hd); choosing by the screen`);
  try {
    for (const name of Object.keys(kPacks))
      if (await globalThis.caches?.match(kPacks[name].data)) return name;
  } catch {
    // No cache to look in (storage refused): the screen decides.
  }
  return packForCanvas(canvasSize());
}
