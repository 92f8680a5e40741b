// Keeps the game playable offline: the first visit caches the page, the program and its data,
// and a visit without a network is served from that cache. A new build has a new cache name
// and replaces it.
const CACHE = "twelvefists-@VERSION@";
const FILES = [
@FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("twelvefists-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The network first, so that a new build shows at the next load (the server answers an
// unchanged file with a short "not modified"); the cache when the network is not there.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The query carries the game's options, not another page: one cached copy for all.
  const key = new URL(request.url);
  key.search = "";
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(key.href, copy)));
        }
        return response;
      })
      .catch(() => caches.open(CACHE)
        .then((cache) => cache.match(key.href))
        .then((hit) => hit || Response.error())));
});
