// Decodes the game's pictures with the browser's own image decoding, off the page's main thread: a PNG file
// in, its straight-alpha RGBA pixels (row 0 at the top) out, as the game's own decoder gives them. The pixels
// are read back through WebGL, which keeps straight alpha exactly; a 2D canvas premultiplies them, so faint
// pixels would come back changed. Without WebGL 2 in a worker the picture is left to the game.

let gl;

function context() {
  if (gl === undefined) {
    gl = new OffscreenCanvas(1, 1).getContext("webgl2", { premultipliedAlpha: false, antialias: false }) || null;
    if (gl) {
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
    }
  }
  if (!gl) throw new Error("no WebGL 2 in the worker");
  return gl;
}

// Row 0 of the texture is the picture's top row, and so is row 0 read back.
function pixelsOf(bitmap) {
  const gl = context();
  const texture = gl.createTexture();
  try {
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    const pixels = new Uint8Array(bitmap.width * bitmap.height * 4);
    gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const error = gl.getError();
    if (error) throw new Error("WebGL error " + error);
    return pixels;
  } finally {
    gl.deleteTexture(texture);
  }
}

onmessage = async ({ data: { ticket, file } }) => {
  try {
    const bitmap = await createImageBitmap(new Blob([file], { type: "image/png" }),
                                           { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    const { width, height } = bitmap;
    const pixels = pixelsOf(bitmap);
    bitmap.close();
    postMessage({ ticket, width, height, pixels }, [pixels.buffer]);
  } catch (e) {
    postMessage({ ticket, width: 0, height: 0, pixels: null, problem: String(e?.message || e) });
  }
};
