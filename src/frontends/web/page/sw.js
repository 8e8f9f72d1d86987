// The site for a player without the network: on the first visit this worker
// keeps every file of the site, and from then on serves them from there,
// network or not. Each build stamps its list of files and their hash in here
// (site-files.mjs), so a new build is a new worker, which fetches the new
// files into a cache of its own. One visit plays one build: the new worker
// waits, as workers do, until no page of the old build is open (a page
// fetches everything it uses as it loads, and is never taken over), and
// only then serves and drops the old build's files.
const kBuild = 'unstamped';
const kFiles = [];
const kCache = `veltribo-${kBuild}`;

self.addEventListener('install', (e) => {
  e.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // From the server, never the browser's cache: a file it kept from an
    // older build must not join this one.
    await cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' })));
  })());
});

// Active once no page of an older build is left: their files go.
self.addEventListener('activate', (e) => {
  e.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('veltribo-') && name !== kCache) await caches.delete(name);
  })());
});

// The site's own files only (any query: the page's parameters); anything
// else, such as a key script of keys=, goes to the network as ever.
const sitePaths = new Set(kFiles.map((file) => new URL(file, self.registration.scope).pathname));
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin || !sitePaths.has(url.pathname)) return;
  e.respondWith((async () => {
    const kept = await caches.match(e.request, { cacheName: kCache, ignoreSearch: true });
    return kept ?? fetch(e.request);
  })());
});
