// sw.js -- the service worker: keeps every file of one build of the site, so that the game plays
// with no network, and hands a new build over whole
//
// Each build writes its own worker (site_finish.py fills in the build's name and the digest of
// each file). Installing fetches every file, checks it against its digest and keeps the set in
// a cache named by the build; a fetch for one of them is answered from that cache alone, so a
// page never mixes files of two builds. A newer build's worker waits until the page asks it to
// take over (the player's choice, from the "new version" notice), then drops every older set.
'use strict';

const kBuild = '@BUILD@';
const kFiles = @FILES@;  // file name -> SHA-256 of its content, hexadecimal
const kCache = 'haroka-' + kBuild;
const kScope = new URL('./', self.location).pathname;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function keep(cache, name) {
  // Revalidated with the server: a file the page has just downloaded costs a "not modified".
  const reply = await fetch(name, {cache: 'no-cache'});
  if (!reply.ok) throw new Error(name + ': ' + reply.status);
  const bytes = await reply.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== kFiles[name]) throw new Error(name + ': not of build ' + kBuild);
  const headers = {'Content-Type': reply.headers.get('Content-Type') || 'application/octet-stream'};
  await cache.put(name, new Response(bytes, {headers}));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(Object.keys(kFiles).map((name) => keep(cache, name))))
    .catch((error) => caches.delete(kCache).then(() => { throw error; })));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('haroka-') && name !== kCache).map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(kScope)) return;
  const name = url.pathname.slice(kScope.length) || 'index.html';
  // Anything not of the build (a journal to replay) comes from the network.
  if (!(name in kFiles)) return;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(name)).then((kept) => kept || fetch(event.request)));
});
