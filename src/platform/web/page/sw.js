// Keeps the page working without the network once it has been opened: every request of the
// page goes to the network first, and what comes back is kept; without the network, what was
// kept answers.
'use strict';

var Kept = 'quartermaster';
var Files = ['index.html', 'index.js', 'index.wasm', 'manifest.webmanifest', 'icon.svg',
             'icon-32.png', 'apple-touch-icon.png', 'icon-192.png', 'icon-512.png',
             'demo/PIRATES0.SAV', 'demo/PIRATES1.SAV', 'demo/PIRATES2.SAV', 'demo/PIRATES4.SAV',
             'demo/PIRATES5.SAV', 'demo/PIRATES7.SAV', 'demo/PIRATES.HOF'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(Kept).then(function (cache) {
    return Promise.all(Files.map(function (f) { return cache.add(f).catch(function () {}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) { e.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  e.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      e.waitUntil(caches.open(Kept).then(function (cache) { return cache.put(request, copy); }));
    }
    return response;
  }, function () {
    // The page's address may carry a query (?dir=...): the page is the same.
    return caches.match(request, {ignoreSearch: true}).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
