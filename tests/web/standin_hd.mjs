// A stand-in high-density set for an asset pack that has none: a copy of the pack with hd/X.webp for each
// picture X.png, drawn at twice its size by cwebp (Debian's webp) from the standard picture. Sheets' pages
// (X.png beside X.plist or X.atlas) get no twin, as a picture without an hd twin would not.
//   node tests/web/standin_hd.mjs ASSETS OUT

import { execFile } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { availableParallelism } from "node:os";
import { dirname, join } from "node:path";
import { promisify } from "node:util";

const [assets, out] = process.argv.slice(2);
if (!assets || !out) {
  console.error("usage: node standin_hd.mjs ASSETS OUT");
  process.exit(2);
}
rmSync(out, { recursive: true, force: true });
cpSync(assets, out, { recursive: true });

const pictures = readdirSync(out, { recursive: true })
  .filter((f) => f.endsWith(".png") && !f.startsWith("hd/"))
  .filter((f) => !existsSync(join(out, f.replace(/\.png$/, ".plist"))) &&
                 !existsSync(join(out, f.replace(/\.png$/, ".atlas"))));
const run = promisify(execFile);
async function twin(f) {
  const png = readFileSync(join(out, f));
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);  // IHDR
  const webp = join(out, "hd", f.replace(/\.png$/, ".webp"));
  mkdirSync(dirname(webp), { recursive: true });
  await run("cwebp", ["-quiet", "-q", "60", "-alpha_q", "80", "-resize", String(2 * width), String(2 * height),
                      join(out, f), "-o", webp]);
}
const queue = [...pictures];
const workers = Array.from({ length: Math.min(8, availableParallelism()) }, async () => {
  while (queue.length) await twin(queue.shift());
});
await Promise.all(workers);
console.log(`standin_hd: ${pictures.length} pictures with an hd twin in ${out}`);
