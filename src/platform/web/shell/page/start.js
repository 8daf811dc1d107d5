// start.js -- the runtime's settings (Module) and the page's part in the game's start and end
//
// ?window plays in the page without the question box (--window); ?replay=URL shows the run
// recorded in that journal of the page's own site (--replay) instead of a new one, and &fast with it shows the run as
// fast as the browser draws it, one frame per turn, instead of at the game's pace; ?watch=PATH
// shows a journal of the game's data folder (a kept run, runs.js) and &records opens the
// records screen (after the run watched, if any). The runtime (game.js) is loaded after the
// page and finds its settings in Module.
'use strict';
(() => {

const kQuery = new URLSearchParams(location.search);
const kReplayUrl = kQuery.get('replay');
const kWatched = Haroka.runs.watched(kQuery.get('watch'));
const kReplayPath = '/replay.hj';

// The address of a journal to replay when it is of the page's own site, else null: a link must
// not make the page show another site's run, or one written into a data: address, as its own.
function ownJournal(address) {
  try {
    const url = new URL(address, location.href);
    return url.origin === location.origin && /^https?:$/.test(url.protocol) ? url.href : null;
  } catch (e) {
    return null;
  }
}

Haroka.start = {
  frames: 0,
  exitStatus: null,  // the game's exit status once it has ended
  unpaced: kReplayUrl !== null && kQuery.has('fast'),  // a replay shown without the game's waits (?fast)

  started() {
    Haroka.element('loading').hidden = true;
    Haroka.element('screen').focus();
  },

  // The title is on the canvas: what it does not need comes now (the game's pictures are on
  // their way already), then the offline copy, which finds them in the browser's cache.
  titleShown() {
    setTimeout(() => Haroka.audio.start());  // once the browser has shown the title
    Haroka.audio.fetchLater();
    Promise.allSettled([Module.harokaLater.settled()].concat(Array.from(Haroka.audio.later.values())))
      .then(() => Haroka.site.keep());
  },

  // The game waits for a picture still on its way.
  waiting(on) {
    Haroka.element('loading').hidden = !on;
  },

  ended() {
    setTimeout(() => Haroka.runs.keep());  // once the game has named its journal after the run
    Haroka.keys.release();
    Haroka.pad.release();
    Haroka.element('ended').hidden = false;
    Haroka.element('again').focus();
  },

  // The game waits while the tab is hidden, the page has lost the focus or the list of runs is open.
  inactive() {
    return document.hidden || !Haroka.keys.focused || Haroka.element('runs').open;
  },

  // Once a frame: counts the frames shown.
  frame() {
    ++this.frames;
  },

  install() {
    Haroka.element('again').onclick = () => Haroka.runs.again();
    Haroka.screen.install();
    Haroka.keys.install();
    Haroka.pad.install();
    Haroka.audio.install();
    Haroka.runs.install();
  },
};

globalThis.Module = {
  arguments: [].concat(kQuery.has('window') ? ['--window'] : [], kReplayUrl ? ['--replay', kReplayPath] : [],
                       kWatched && !kReplayUrl ? ['--replay', kWatched] : [], kQuery.has('records') ? ['--records'] : [],
                       Haroka.texts.asked ? ['--lang', Haroka.texts.asked] : []),
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onExit: (status) => { Haroka.start.exitStatus = status; },
  // The kept runs are read from the browser's storage while the game's files download.
  preInit: () => Haroka.runs.restore(),
  onRuntimeInitialized: () => Haroka.audio.prepare(),
  // A game that has paused once returns from main later, through Asyncify, which hands the
  // status to whoever waits for it instead of ending the runtime.
  postRun: [() => {
    if (Asyncify.currData) Asyncify.whenDone().then((status) => { Haroka.start.exitStatus = status; });
  }],
  // The browser's languages are the player's environment (LANGUAGE, as on the desktop), which
  // the game reads after ?lang (--lang) and the language its settings saved.
  preRun: [() => {
    if (navigator.languages && navigator.languages.length > 0) ENV.LANGUAGE = navigator.languages.join(':');
  }].concat(kReplayUrl ? [() => {
    addRunDependency('replay');
    const own = ownJournal(kReplayUrl);
    // Nor through a redirection to another site (same-origin).
    (own ? fetch(own, {mode: 'same-origin'}) : Promise.reject(new Error('not of this site')))
      .then((reply) => reply.ok ? reply.arrayBuffer() : Promise.reject(new Error(reply.statusText)))
      .then((bytes) => FS.writeFile(kReplayPath, new Uint8Array(bytes)))
      .catch((error) => console.error('haroka: ' + kReplayUrl + ': ' + error.message))
      .finally(() => removeRunDependency('replay'));
  }] : []),
};
Haroka.start.install();

})();
