// runtime_pre.js -- runtime helpers for the page and for node (the headless replay check)
//
// Module.harokaYield hands the browser one turn through the message queue, which, unlike a
// timer, is never held back to a minimum delay. Under node the host's files appear under
// /host, so that a journal on disk can be named on the command line.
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
if (typeof process === 'object' && typeof window === 'undefined') {
  Module.preRun = [].concat(Module.preRun || [], () => {
    FS.mkdir('/host');
    FS.mount(NODEFS, {root: '/'}, '/host');
  });
}
