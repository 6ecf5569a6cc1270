// The installed game's service worker: it keeps one build's files in a cache of that build's version
// and answers the page's requests for them from it, so the game starts and plays with no network.
// A new build comes as a new worker with a new version: it fills a cache of its own, waits until no
// page of the old build is open, then takes over and drops the old cache, so that a page is always
// made of one build's files, the next launch the new build's.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = `blockhop-${kVersion}`;
const kPrefix = 'blockhop-';

function Url(file) {
  return new URL(file, self.registration.scope).href;
}

self.addEventListener('install', (event) => {
  // Each file checked with the server first (the browser's copy only if the server says it is
  // current), so the set is this build's.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles.map((file) => new Request(Url(file), {
    cache: 'no-cache',
  })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== kCache) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.ports[0]) {
    event.ports[0].postMessage(kVersion);
  } else if (event.data === 'take-over') {
    // Asked by a launching page that has loaded none of the old build's game files: this build takes
    // over at once, unless another page of the old build is still open (it says so, and waits).
    event.waitUntil((async () => {
      const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
      if (windows.length <= 1) {
        await self.skipWaiting();
      } else if (event.ports[0]) {
        event.ports[0].postMessage('wait');
      }
    })());
  }
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return;
  }
  // The page itself under any of its addresses (the scope, index.html, with a query or a fragment).
  let file = url.pathname.slice(scope.pathname.length);
  if (file === '' || request.mode === 'navigate') {
    file = 'index.html';
  }
  if (!kFiles.includes(file)) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const cached = await cache.match(Url(file));
    return cached || fetch(request);
  })());
});
