// runtime_pre.js -- runtime helpers for the page and for node (the headless replay check)
//
// Module.harokaYield hands the browser one turn through the message queue, which, unlike a
// timer, is never held back to a minimum delay. Under node the host's files appear under
// /host, so that a journal on disk can be named on the command line.
//
// Module.harokaLater brings the site's files that the game's packed files only name (the
// pictures the title does not show): each is fetched, retried while the network fails, and
// written over its note in the game's files. Under node it is read from the site's folder at
// once.
Module.harokaYield = (function () {
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  // Under node an idle port must not keep the process alive once the game has ended.
  if (channel.port1.unref) channel.port1.unref();
  return (resume) => {
    waiting.push(resume);
    channel.port2.postMessage(0);
  };
})();
Module.harokaLater = {
  files: new Map(),  // game path -> {done: arrived, promise: settles when it has}

  fetch(url, path) {
    if (this.files.has(path)) return;
    const file = {done: false, promise: null};
    this.files.set(path, file);
    // A file that cannot be written leaves its note, which the game takes as a picture that
    // does not decode.
    const keep = (bytes) => {
      try {
        FS.writeFile(path, bytes);
      } catch (error) {
        console.error(url + ': ' + error.message);
      }
      file.done = true;
    };
    if (typeof window === 'undefined') {
      keep(require('fs').readFileSync(url));
      file.promise = Promise.resolve();
      return;
    }
    const attempt = (delay) => fetch(url)
      .then((reply) => reply.ok ? reply.arrayBuffer() : Promise.reject(new Error(reply.status + ' ' + reply.statusText)))
      .catch((error) => {
        console.warn(url + ': ' + error.message + '; trying again');
        return new Promise((again) => setTimeout(again, delay)).then(() => attempt(Math.min(2 * delay, 8000)));
      });
    file.promise = attempt(500).then((bytes) => keep(new Uint8Array(bytes)));
  },

  arrived(path) {
    const file = this.files.get(path);
    return file !== undefined && file.done;
  },

  // Every file asked for, arrived (or given up on by an error the page cannot mend).
  settled() {
    return Promise.allSettled(Array.from(this.files.values(), (file) => file.promise));
  },

  // The game waits for a picture it shows: the page says so while it lasts.
  wait(path) {
    const page = typeof Haroka !== 'undefined' ? Haroka.start : null;
    if (page) page.waiting(true);
    return this.files.get(path).promise.finally(() => page && page.waiting(false));
  },
};
if (typeof process === 'object' && typeof window === 'undefined') {
  Module.preRun = [].concat(Module.preRun || [], () => {
    FS.mkdir('/host');
    FS.mount(NODEFS, {root: '/'}, '/host');
  });
}
