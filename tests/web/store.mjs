// The settings store as the page keeps it in the browser's storage (IndexedDB: database "/data", one
// record { timestamp, mode, contents } per file of the game's folder), read and written from the test with
// Python's SQLite.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const kStore = "settings.sqlite";

// The folder's files in the page's origin, by name (byte arrays); null when there is no database or store.
export async function storedFiles(page) {
  return page.evaluate(
    () => new Promise((done) => {
      const open = indexedDB.open("/data");
      open.onerror = () => done(null);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) return done(null);
        const found = {};
        const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
        cursor.onerror = () => done(null);
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) {
            db.close();
            return done(found);
          }
          if (String(c.key).startsWith("/data/") && c.value?.contents)
            found[String(c.key).slice("/data/".length)] = Array.from(c.value.contents);
          c.continue();
        };
      };
    }),
  );
}

// Puts `files` (by name) into the page's origin as the page would.
export async function putStoredFiles(page, files) {
  await page.evaluate(
    (files) => new Promise((done, fail) => {
      const open = indexedDB.open("/data");
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction("FILE_DATA", "readwrite");
        for (const [name, bytes] of Object.entries(files))
          tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) },
                                          "/data/" + name);
        tx.oncomplete = () => (open.result.close(), done());
        tx.onabort = () => fail(tx.error);
      };
    }),
    files,
  );
}

// Runs Python with the store's files laid out in a scratch folder (argv[1] the store, then `args`); returns
// what it printed and the files afterwards.
function withStore(files, python, args = []) {
  const folder = mkdtempSync(join(tmpdir(), "vexlora-store-"));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), Buffer.from(bytes));
    const out = execFileSync("python3", ["-c", "import sqlite3, sys\n" + python, join(folder, kStore), ...args]);
    const after = {};
    for (const name of Object.keys(files)) {
      try {
        after[name] = Array.from(readFileSync(join(folder, name)));
      } catch {}
    }
    return { out: out.toString().trim(), files: after };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The value of `key` in the page's kept store, as text; null while the store or the key is not there.
export async function storedValue(page, key) {
  const files = await storedFiles(page);
  if (!files || !files[kStore]) return null;
  const { out } = withStore(files,
    "row = sqlite3.connect(sys.argv[1]).execute('SELECT value FROM settings WHERE key = ?', (sys.argv[2],)).fetchone()\n" +
    "print('' if row is None else row[0])", [key]);
  return out === "" ? null : out;
}

// The kept store with `key` set to the integer `value`, folded into one file: what another writer would
// have stored.
export function storeWith(files, key, value) {
  const { files: after } = withStore(files,
    "db = sqlite3.connect(sys.argv[1])\n" +
    "db.execute('INSERT INTO settings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value', (sys.argv[2], int(sys.argv[3])))\n" +
    "db.commit()\n" +
    "db.execute('PRAGMA wal_checkpoint(TRUNCATE)')\n" +
    "db.close()", [key, String(value)]);
  return after;
}

export async function eventually(what, check, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`);
    await new Promise((r) => setTimeout(r, 250));
  }
}
