// Keeps the game playable offline and quick on a slow network: the first visit caches the
// page, the program, its data and the files the page brings after the start (assets/...; the
// page registers this worker once they have all come), and every later visit is answered
// from that cache at once, without waiting for the network. A new build has a new cache
// name, so this file changes with it: the browser finds it in the background at a visit, the
// new worker fetches the whole new build into a cache of its own, and the visit after that
// plays it. Files of two builds are never mixed in one cache.
const CACHE = "twelvefists-@VERSION@";
const FILES = [
@FILES@];

self.addEventListener("install", (event) => {
  // "no-cache": the server is asked, never the browser's own copy of an older build.
  const requests = FILES.map((f) => new Request(f, { cache: "no-cache" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("twelvefists-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The cache first; the network only for what it does not hold (kept for next time).
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The query carries the game's options, not another page: one cached copy for all.
  const key = new URL(request.url);
  key.search = "";
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(key.href).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(cache.put(key.href, copy));
      }
      return response;
    }))));
});
