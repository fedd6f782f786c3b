// Keeps this build's files in a cache named after the build, so a second visit starts with no
// network. Files come from the cache first; a new build (new name) fetches them all again and
// drops the old cache once it takes over. The page registers it once everything it streams
// behind the first screen is in, so that the install finds every file in the HTTP cache.
'use strict';

const CACHE = 'quintaro-@BUILD_ID@';
const FILES = [
  './', 'index.html', 'quintaro.js', 'quintaro.wasm', 'quintaro.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'files.json',
];

self.addEventListener('install', (event) => {
  // Revalidated, not fetched again: the page has just downloaded these files, and an unchanged
  // file then costs a 304 (a changed one must not come from the HTTP cache).
  const request = (file) => new Request(file, { cache: 'no-cache' });
  event.waitUntil(
    fetch(request('files.json'))
      .then((response) => response.json())
      .then((list) => caches.open(CACHE).then((cache) => cache.addAll(
        FILES.concat(list.files.map(([name]) => 'files/' + name)).map(request))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('quintaro-') && name !== CACHE)
                                         .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The query only carries options (?seed=5): the page is the same file.
  event.respondWith(caches.open(CACHE)
                      .then((cache) => cache.match(request, { ignoreSearch: true }))
                      .then((cached) => cached || fetch(request)));
});
