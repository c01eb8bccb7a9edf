// Keeps the game playable offline: every file is fetched from the network when it can be, so an
// update arrives whole, and comes from the cache when there is no network.
"use strict";

const CACHE = "quibblo";
const FILES = ["./", "index.html", "boot.js", "quibblo.js", "quibblo.wasm", "quibblo.data",
               "manifest.webmanifest", "icons/quibblo-192.png", "icons/quibblo-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
