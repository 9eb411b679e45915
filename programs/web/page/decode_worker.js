// Decodes the game's pictures with the browser's own image decoding, off the page's main thread: a PNG file
// in, its straight-alpha RGBA pixels (row 0 at the top) out, as the game's own decoder gives them.
onmessage = async ({ data: { ticket, file } }) => {
  try {
    const bitmap = await createImageBitmap(new Blob([file], { type: "image/png" }),
                                           { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    const { width, height } = bitmap;
    const context = new OffscreenCanvas(width, height).getContext("2d", { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const pixels = context.getImageData(0, 0, width, height).data;
    postMessage({ ticket, width, height, pixels }, [pixels.buffer]);
  } catch (e) {
    postMessage({ ticket, width: 0, height: 0, pixels: null, problem: String(e?.message || e) });
  }
};
