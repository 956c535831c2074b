// The service worker: keeps every file of the site, so after one visit the game starts with no
// network. The build writes the version (made from the files' contents) and the list of files;
// a new build is a new cache, and the old one is removed once the new one is in place.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "fishcatch-" + VERSION;

self.addEventListener("install", (event) => {
  // Checked with the server, so the cache matches its version; a file the page has just
  // downloaded comes from the browser's HTTP cache once the server says it is unchanged.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith("fishcatch-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Cache first: a kept file is answered at once; anything else goes to the network. Opening
// the game (its folder or index.html, with any ?options) is answered with the kept page.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const page = request.mode === "navigate" &&
               (url.pathname === scope.pathname || url.pathname === scope.pathname + "index.html");
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(page ? "./" : request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request)));
});
