// The page's service worker: it keeps this build's files so that the program starts offline and
// soon, and hands over to the next build as soon as the server has one. WebApp.cmake writes the
// build and its files in; a build with other files has another name, so this file changes with
// every build and the browser installs the new one at the next visit.
"use strict";
const BUILD = "@TIME_WEB_BUILD@";
const FILES = [@TIME_WEB_FILES@];
// One cache per build, named after the folder served, so that two copies on one server keep
// apart.
const PREFIX = "zonavel-time " + self.registration.scope + " ";
const CACHE = PREFIX + BUILD;

self.addEventListener("install", (event) => {
  // The whole build or none of it. "no-cache" asks the server again: a file the HTTP cache still
  // holds from an earlier build must not join this one (an unchanged file costs a 304).
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  // Earlier builds go; the open pages are this build's from now on (the page reloads when it can).
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith(PREFIX) && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET")
    return;
  // The build's files from its cache (which keeps V8's compiled code of time.wasm beside it);
  // anything else from the network.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
