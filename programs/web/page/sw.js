// Keeps the whole game (page, program, the asset pack the page loaded) so that after one visit it starts with
// no network. The page names its pack in the worker's address (sw.js?pack=hd); the other pack is not kept.
// @VERSION@ is the hash of this build's files: a new build installs a new copy and drops the old one, and so
// does a page that loads the other pack.
const PACKS = { standard: ["pack.js", "pack.data"], hd: ["pack-hd.js", "pack-hd.data"] };
const ASKED = new URL(location.href).searchParams.get("pack");
const PACK = Object.hasOwn(PACKS, ASKED) ? ASKED : "standard";
const CACHE = `vexlora-@VERSION@-${PACK}`;
const FILES = ["./", "index.html", "page.js", "back.js", "decode_worker.js", "host.js", "one_tab.js",
               "pack_choice.js", "screen.js", "script.js", "storage.js", "voices.js", "manifest.webmanifest",
               "icon-192.png", "icon-512.png", "vexlora.js", "vexlora.wasm", ...PACKS[PACK]];

self.addEventListener("install", (event) => {
  // The page has just downloaded these (it registers the worker once the game runs): taken from the browser's
  // own cache, not sent twice.
  const requests = FILES.map((f) => new Request(f, { cache: "force-cache" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("vexlora-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The guide's voices are fetched as the game needs them; each is kept as it arrives.
function keepVoice(request, response) {
  if (response.ok && new URL(request.url).pathname.includes("/voices/"))
    caches.open(CACHE).then((cache) => cache.put(request, response.clone()));
  return response;
}

// The kept copy first (the page's own query, e.g. ?start=View_1, does not matter); anything else from the
// network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request).then((fetched) => keepVoice(request, fetched))),
  );
});
