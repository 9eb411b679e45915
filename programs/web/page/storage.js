// The game's writable folder in the browser's storage (IndexedDB), for platform/web/browser_storage.
//
// The folder is read once at start. After each change the game flushes, the folder is written back in one
// transaction that first reads what the storage holds and lets the game take what another writer stored
// there (another tab, a copy written while this one ran), so no writer loses another's progress.
//
// When the storage refuses (a full quota) or forgets (its data cleared while the game runs), the files stay
// in the page's memory, a copy waits in localStorage for the next start, the player's grown-ups are told once,
// and the write is tried again until it works.
//
// The records keep the layout the earlier builds' file system used (database and object store named as
// below, one record per file: { timestamp, mode, contents }), so a visit before this build keeps its
// progress.

const kObjectStore = "FILE_DATA";
const kFileMode = 0o100666;
const kRetrySeconds = [2, 5, 10, 30];
const kPendingPrefix = "vexlora-pending:";
// Files of the folder that are not kept: SQLite's shared-memory index is rebuilt from the others.
const kNotKept = /-shm$/;

function requestDone(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function describe(error) {
  return String((error && (error.message || error.name)) || error || "unknown error");
}

// Opens the database, creating its object store where it is missing (a new visit, a cleared storage).
async function openDatabase(name) {
  if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser has no IndexedDB");
  const open = (version) => {
    const request = version ? indexedDB.open(name, version) : indexedDB.open(name);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(kObjectStore)) request.result.createObjectStore(kObjectStore);
    };
    return requestDone(request);
  };
  let db = await open();
  if (!db.objectStoreNames.contains(kObjectStore)) {
    const version = db.version + 1;
    db.close();
    db = await open(version);
  }
  // Another page upgrading the database asks this connection to go; the next write opens a new one.
  db.onversionchange = () => db.close();
  return db;
}

// The files under `folder` in an open object store, by path.
function readRecords(store, folder, done) {
  const found = new Map();
  const cursor = store.openCursor(IDBKeyRange.bound(folder + "/", folder + "/\uffff"));
  cursor.onsuccess = () => {
    const c = cursor.result;
    if (!c) return done(found);
    if (c.value && c.value.contents instanceof Uint8Array) found.set(String(c.key), c.value.contents);
    c.continue();
  };
}

function toBase64(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function fromBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// `io` is the game's side:
//   files()          the folder's files now, Map path -> Uint8Array (after the game folded its log in)
//   write(files)     puts files into the folder (at start)
//   merge(files)     lets the game take what another copy of the folder holds
//   notKept(problem) said once per run of failures: the progress is not kept (a log line)
//   tell()           the same for the grown-ups (the page's notice), on any failure
//   keptAgain()      the progress is kept again after a failure
// busy() tells whether a write is under way.
export function createStorage(folder, io) {
  const pendingKey = kPendingPrefix + folder;
  let pending = null;  // the copy waiting in localStorage since a failed write, Map path -> bytes
  let writing = false, again = false, failing = false, retries = 0, retryTimer = 0;

  function readPending() {
    try {
      const text = localStorage.getItem(pendingKey);
      if (!text) return null;
      return new Map(Object.entries(JSON.parse(text)).map(([path, data]) => [path, fromBase64(data)]));
    } catch (e) {
      console.warn("vexlora: the waiting copy of the progress cannot be read:", describe(e));
      return null;
    }
  }

  function savePending(files) {
    try {
      const record = {};
      for (const [path, bytes] of files) record[path] = toBase64(bytes);
      localStorage.setItem(pendingKey, JSON.stringify(record));
    } catch {
      // No room there either: the progress lives in memory until a write works.
    }
  }

  function dropPending() {
    pending = null;
    try {
      localStorage.removeItem(pendingKey);
    } catch {}
  }

  async function writeOnce() {
    const db = await openDatabase(folder);
    try {
      await new Promise((resolve, reject) => {
        const tx = db.transaction(kObjectStore, "readwrite", { durability: "strict" });
        const store = tx.objectStore(kObjectStore);
        tx.oncomplete = resolve;
        tx.onabort = () => reject(tx.error || new Error("the write was aborted"));
        readRecords(store, folder, (stored) => {
          try {
            if (stored.size) io.merge(stored);
            if (pending) io.merge(pending);
            const files = io.files();
            for (const path of stored.keys()) if (!files.has(path)) store.delete(path);
            for (const [path, contents] of files)
              store.put({ timestamp: new Date(), mode: kFileMode, contents }, path);
          } catch (e) {
            reject(e);
            try {
              tx.abort();
            } catch {}
          }
        });
      });
    } finally {
      db.close();
    }
  }

  async function write() {
    writing = true;
    again = false;
    clearTimeout(retryTimer);
    let ok = true;
    try {
      await writeOnce();
    } catch (e) {
      ok = false;
      if (!failing) io.notKept(describe(e));
      io.tell();
      failing = true;
      savePending(io.files());
      const seconds = kRetrySeconds[Math.min(retries++, kRetrySeconds.length - 1)];
      retryTimer = setTimeout(keep, seconds * 1000);
    }
    if (ok) {
      if (pending || failing) dropPending();
      if (failing) io.keptAgain();
      failing = false;
      retries = 0;
    }
    writing = false;
    if (again) keep();
  }

  // Writes the folder back; a call while a write runs gathers into one more write after it.
  function keep() {
    if (writing) {
      again = true;
      return;
    }
    write();
  }

  // Reads the folder into the game's file system; resolves with "" or why the storage cannot be used.
  async function load() {
    pending = readPending();
    let db;
    try {
      db = await openDatabase(folder);
      const stored = await new Promise((resolve, reject) => {
        const tx = db.transaction(kObjectStore, "readonly");
        tx.onabort = () => reject(tx.error || new Error("the read was aborted"));
        readRecords(tx.objectStore(kObjectStore), folder, resolve);
      });
      io.write(stored);
      return "";
    } catch (e) {
      // What this browser kept last time is still better than nothing. The failure is said now, once.
      if (pending) io.write(pending);
      failing = true;
      io.tell();
      return describe(e);
    } finally {
      db?.close();
    }
  }

  return { load, keep, busy: () => writing };
}

// The game's side of a folder of the program's file system (`Module`), for createStorage: the program takes
// another copy's progress from a scratch folder (vx_storage_merge); a failure goes to the program's log, and
// to `tell` for the grown-ups.
export function programFolder(Module, folder, tell) {
  const FS = Module.FS;
  const scratch = "/tmp/vexlora-merge";
  const call = (name, text) => Module.ccall(name, null, text === undefined ? [] : ["string"], text === undefined ? [] : [text]);
  const place = (root, files) => {
    FS.mkdirTree(root);
    for (const [path, bytes] of files) FS.writeFile(root + "/" + path.slice(folder.length + 1), bytes);
  };
  return {
    files() {
      const files = new Map();
      for (const name of FS.readdir(folder)) {
        const path = folder + "/" + name;
        if (kNotKept.test(name) || !FS.isFile(FS.stat(path).mode)) continue;
        files.set(path, FS.readFile(path));
      }
      return files;
    },
    write: (files) => place(folder, [...files].filter(([path]) => !kNotKept.test(path))),
    merge(files) {
      for (const name of FS.analyzePath(scratch).exists ? FS.readdir(scratch) : [])
        if (name !== "." && name !== "..") FS.unlink(scratch + "/" + name);
      place(scratch, [...files].filter(([path]) => !kNotKept.test(path)));
      call("vx_storage_merge", scratch);
    },
    notKept: (problem) => call("vx_storage_not_kept", problem),
    tell,
    keptAgain: () => call("vx_storage_kept_again"),
  };
}
