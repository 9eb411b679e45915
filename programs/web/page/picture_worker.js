// Decodes PNG files for the page (pictures.js): createImageBitmap without premultiplying or colour
// conversion, then the pixels read back through WebGL, which keeps straight alpha exactly (a 2D canvas
// would premultiply them). Posts { key, width, height, pixels } or { key, error }.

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

onmessage = async ({ data: { key, bytes } }) => {
  try {
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
                                           { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    const { width, height } = bitmap;
    const pixels = pixelsOf(bitmap);
    bitmap.close();
    postMessage({ key, width, height, pixels }, [pixels.buffer]);
  } catch (e) {
    postMessage({ key, error: String(e?.message || e) });
  }
};
