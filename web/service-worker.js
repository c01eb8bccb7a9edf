// Keeps the game playable offline and quick to start again: every file of one build is kept
// together under that build's version, and served from there before the network is asked. A new
// build (this file changes with every file it lists) is fetched whole in the background and used
// from the next visit on; the old copy goes once it is in.
"use strict";

const CACHE = "quibblo-@QUIBBLO_WEB_VERSION@";
const FILES = [
  @QUIBBLO_WEB_FILES@
];

self.addEventListener("install", (event) => {
  // no-cache: the browser's HTTP cache may hold files of an older build; unchanged ones come back
  // as a short "not modified".
  const requests = FILES.map((file) => new Request(file, { cache: "no-cache" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("quibblo") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
