// site.js -- the offline copy of the site (sw.js) and the notice of a newer build
//
// The worker is registered once the title is up and what it does not
// show has arrived, so that its downloads (revalidations of what the page has just fetched)
// never hold the title up nor fetch a file twice. A page
// the worker serves asks the server for a newer build (headless Chromium was seen to look only
// a minute after the page opened); a newer build waits until the player takes it from the
// notice.
'use strict';
(() => {

Haroka.site = {
  keep() {
    if (!('serviceWorker' in navigator)) return;
    const worker = navigator.serviceWorker;
    const registered = worker.controller ? worker.getRegistration() : worker.register('sw.js');
    registered.then((registration) => {
      // The browser may have found a newer build itself, even installed it, before this.
      const watch = (next) => next.addEventListener('statechange', () => {
        if (next.state === 'installed' && worker.controller) this.offer(next);
      });
      if (registration.waiting && worker.controller) this.offer(registration.waiting);
      if (registration.installing) watch(registration.installing);
      registration.addEventListener('updatefound', () => watch(registration.installing));
      if (worker.controller) registration.update().catch(() => {});
    }).catch((error) => console.warn('sw.js: ' + error.message));
  },

  offer(next) {
    const notice = Haroka.element('update');
    notice.hidden = false;
    Haroka.element('update-now').onclick = () => {
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
      next.postMessage('take over');
    };
  },
};

})();
