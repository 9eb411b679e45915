// The game's pictures decoded off the main thread: the program hands each picture's file to
// `vexloraPictures.start(key, bytes)` (platform/web/browser_pictures.h), a worker decodes it with the
// browser's own decoder and reads its pixels back straight (not premultiplied), and the program takes them
// when it first draws the picture. A picture the worker cannot decode is finished without pixels: the
// program decodes it itself.

export function createPictures() {
  let worker;
  try {
    worker = new Worker("picture_worker.js");
  } catch (e) {
    console.warn("vexlora: the pictures are decoded in the game (" + e.message + ")");
    return null;
  }
  const made = new Map();  // key -> null while decoding, then { width, height, pixels } or false
  let warned = false;
  worker.onmessage = ({ data }) => {
    if (!made.has(data.key)) return;  // forgotten meanwhile
    if (data.error && !warned) {
      warned = true;
      console.warn("vexlora: the browser did not decode a picture, the game does (" + data.error + ")");
    }
    made.set(data.key, data.error ? false : data);
  };
  return {
    start(key, bytes) {
      made.set(key, null);
      worker.postMessage({ key, bytes }, [bytes.buffer]);
    },
    finished: (key) => made.get(key) !== null,
    take: (key) => made.get(key) || null,
    forget: (key) => made.delete(key),
  };
}
