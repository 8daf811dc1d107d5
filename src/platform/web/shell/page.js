// page.js -- the page around the game: canvas, keys, gamepads, the touch pad, sound, the question
// box, the clear record, the offline copy of the site
//
// The browser layer (src/platform/web) calls HarokaPage and HarokaAudio; the runtime (game.js)
// is loaded after this file and finds its settings in Module.
'use strict';

// DirectInput scan code of each physical key (KeyboardEvent.code), as the desktop reads them.
const kScanCodes = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06, Digit6: 0x07,
  Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E,
  Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16,
  KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C,
  ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23,
  KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29,
  ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D, KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30,
  KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36,
  NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, F1: 0x3B, F2: 0x3C, F3: 0x3D,
  F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45,
  ScrollLock: 0x46, Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A,
  Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50,
  Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
  KanaMode: 0x70, IntlRo: 0x73, Convert: 0x79, NonConvert: 0x7B, IntlYen: 0x7D, NumpadEqual: 0x8D,
  NumpadEnter: 0x9C, ControlRight: 0x9D, NumpadDivide: 0xB5, PrintScreen: 0xB7, AltRight: 0xB8,
  Pause: 0xC5, Home: 0xC7, ArrowUp: 0xC8, PageUp: 0xC9, ArrowLeft: 0xCB, ArrowRight: 0xCD,
  End: 0xCF, ArrowDown: 0xD0, PageDown: 0xD1, Insert: 0xD2, Delete: 0xD3, MetaLeft: 0xDB,
  MetaRight: 0xDC, ContextMenu: 0xDD,
};
// Keys whose browser action (scrolling, focus moves, the developer tools) must not happen.
const kKeptFromBrowser = new Set(['Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
                                  'PageUp', 'PageDown', 'Home', 'End', 'F1', 'F2', 'F12']);
// The standard gamepad's buttons as the game's raw keys: buttons by their place on the pad
// (0xF0 + south, east, west, north, back, guide, -, sticks, shoulders), then the D-pad and Start,
// which always press up, down and attack whatever the player has bound.
const kPadButtons = [[0, 0xF0], [1, 0xF1], [2, 0xF2], [3, 0xF3], [8, 0xF4], [16, 0xF5], [10, 0xF7], [11, 0xF8],
                     [4, 0xF9], [5, 0xFA], [12, 0xFB], [13, 0xFC], [9, 0xFD]];
const kStickDeadZone = 8000 / 32767;  // a left stick tilted less (a quarter) is at rest, as on the desktop
const kRecordName = 'クリアデータ.txt';
const kRecordStore = 'haroka.clearRecord';
const kSettingsStore = 'haroka.settings';
const kSoundFolder = '/snd';  // where the game's sounds are packed
const kLaterNote = 'HAROKA LATER ';  // a packed sound holding this and a name: the site's file to fetch
const kStatFrames = 1 << 16;  // frames of figures kept for the benchmark (18 minutes), then the latest

const HarokaPage = {
  utf8: new TextDecoder('utf-8'),
  keys: new Uint8Array(256),
  focused: true,
  frames: 0,
  exitStatus: null,  // the game's exit status once it has ended
  unpaced: false,    // a replay shown without the game's waits (?fast)
  element: (id) => document.getElementById(id),
  context: null,
  image: null,
  padConnected: false,  // a gamepad has connected since the page opened
  // For the benchmark: when each frame was put on the canvas, and what composing it cost (ms).
  stats: {count: 0, shownAt: new Float64Array(kStatFrames), composeMs: new Float64Array(kStatFrames)},

  canvasOpen() {
    this.context = this.element('screen').getContext('2d', {alpha: false});
    if (!this.context) return false;
    this.image = this.context.createImageData(640, 480);
    return true;
  },

  // The frame goes to the canvas straight from the game's memory, without a copy: the picture
  // is a view on it, made again only when that memory has grown (and moved).
  present(pixels, composeMs) {
    if (this.image.data.buffer !== pixels.buffer || this.image.data.byteOffset !== pixels.byteOffset) {
      this.image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), 640, 480);
    }
    this.context.putImageData(this.image, 0, 0);
    const i = this.stats.count++ % kStatFrames;
    this.stats.shownAt[i] = performance.now();
    this.stats.composeMs[i] = composeMs;
  },

  setTitle(bytes) {
    document.title = this.utf8.decode(bytes);
  },

  // The question box: resolves 1 for Yes, 0 for No (the default: Enter and Esc answer it).
  ask(caption, text, yes, no) {
    const box = this.element('question');
    this.element('question-caption').textContent = this.utf8.decode(caption);
    this.element('question-text').textContent = this.utf8.decode(text);
    this.element('question-yes').textContent = this.utf8.decode(yes);
    this.element('question-no').textContent = this.utf8.decode(no);
    this.element('loading').hidden = true;
    return new Promise((resolve) => {
      const answer = (value) => {
        box.removeEventListener('keydown', onKey, true);
        box.close();
        HarokaAudio.unlock();
        resolve(value);
      };
      const onKey = (event) => {
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          answer(0);
        }
      };
      box.addEventListener('keydown', onKey, true);
      this.element('question-yes').onclick = () => answer(1);
      this.element('question-no').onclick = () => answer(0);
      box.showModal();
      this.element('question-no').focus();
    });
  },

  // Full screen also turns a phone on its side, where the browser allows it.
  fullScreen(on) {
    if (on && !document.fullscreenElement) {
      const request = this.element('stage').requestFullscreen();
      if (request) {
        request.then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
          .catch(() => {});
      }
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
  },

  started() {
    this.element('loading').hidden = true;
    this.element('screen').focus();
  },

  // The title is on the canvas: what it does not need comes now (the game's pictures are on
  // their way already), then the offline copy, which finds them in the browser's cache.
  titleShown() {
    setTimeout(() => HarokaAudio.start());  // once the browser has shown the title
    HarokaAudio.fetchLater();
    Promise.allSettled([Module.harokaLater.settled()].concat(Array.from(HarokaAudio.later.values())))
      .then(() => HarokaSite.keep());
  },

  // The game waits for a picture still on its way.
  waiting(on) {
    this.element('loading').hidden = !on;
  },

  ended() {
    setTimeout(() => HarokaRuns.keep());  // once the game has named its journal after the run
    this.keys.fill(0);
    HarokaPad.release();
    this.element('ended').hidden = false;
    this.element('again').focus();
  },

  inactive() {
    return document.hidden || !this.focused || this.element('runs').open;
  },

  // Once a frame: counts the frames shown.
  frame() {
    ++this.frames;
  },

  // A file the game has written whole: the clear record is kept in the browser and offered for
  // download.
  keepFile(name, bytes) {
    if (name !== kRecordName) return;
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    localStorage.setItem(kRecordStore, btoa(text));
    this.offerRecord(bytes);
  },

  // The settings' whole-pixel scaling: the canvas at the largest whole multiple of 640 x 480
  // device pixels that fits the stage, black all round; otherwise as large as fits.
  wholePixels(on) {
    this.whole = on;
    if (!this.wholeWatched) {
      this.wholeWatched = true;
      addEventListener('resize', () => this.fitWhole());
    }
    this.fitWhole();
  },

  fitWhole() {
    const canvas = this.element('screen');
    if (!this.whole || document.documentElement.classList.contains('touch')) {
      canvas.style.width = canvas.style.height = canvas.style.flex = '';
      return;
    }
    const stage = this.element('stage');
    const ratio = devicePixelRatio || 1;
    const times = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480)));
    canvas.style.width = (640 * times / ratio) + 'px';
    canvas.style.height = (480 * times / ratio) + 'px';
    canvas.style.flex = 'none';
  },

  // The player's settings, kept in the browser as the desktop keeps its settings file.
  saveSettings(text) {
    try {
      localStorage.setItem(kSettingsStore, text);
      return true;
    } catch (e) {
      return false;
    }
  },

  loadSettings() {
    try {
      return localStorage.getItem(kSettingsStore) || '';
    } catch (e) {
      return '';
    }
  },

  offerRecord(bytes) {
    const link = this.element('record');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = kRecordName;
    link.hidden = false;
  },

  // The record of an earlier visit, if the browser kept one.
  restoreRecord() {
    const kept = localStorage.getItem(kRecordStore);
    if (kept === null) return;
    try {
      this.offerRecord(Uint8Array.from(atob(kept), (c) => c.charCodeAt(0)));
    } catch (e) {
      localStorage.removeItem(kRecordStore);
    }
  },

  // The keys held on the keyboard, the touch pad and the gamepads together; a gamepad in use
  // hides the touch pad. The gamepads are read only once one has connected: asking costs a
  // slow phone a tenth of a millisecond a frame.
  readKeys(out) {
    out.set(this.keys);
    HarokaPad.readKeys(out);
    if (!this.padConnected || !navigator.getGamepads) return;
    for (const pad of navigator.getGamepads()) {
      if (!pad) continue;
      let used = false;
      for (const [button, code] of kPadButtons) {
        if (pad.buttons[button] && pad.buttons[button].pressed) out[code] = 1, used = true;
      }
      if (pad.axes.length > 1 && pad.axes[1] < -kStickDeadZone) out[0xFB] = 1, used = true;
      if (pad.axes.length > 1 && pad.axes[1] > kStickDeadZone) out[0xFC] = 1, used = true;
      if (used) HarokaPad.show(false);
    }
  },

  onKey(event, down) {
    if (down && event.code === 'Enter' && event.altKey) {
      event.preventDefault();
      this.fullScreen(!document.fullscreenElement);
      return;
    }
    const code = kScanCodes[event.code];
    if (down && code !== undefined) HarokaPad.show(false);
    if (code === undefined || !this.element('ended').hidden || this.element('question').open ||
        this.element('runs').open) return;
    this.keys[code] = down ? 1 : 0;
    if (kKeptFromBrowser.has(event.code)) event.preventDefault();
  },

  install() {
    addEventListener('keydown', (e) => { HarokaAudio.unlock(); this.onKey(e, true); });
    addEventListener('keyup', (e) => this.onKey(e, false));
    addEventListener('pointerdown', () => HarokaAudio.unlock());
    addEventListener('blur', () => { this.focused = false; this.keys.fill(0); HarokaPad.release(); });
    addEventListener('focus', () => { this.focused = true; });
    addEventListener('gamepadconnected', () => { this.padConnected = true; });
    this.element('fullscreen').onclick = () => this.fullScreen(!document.fullscreenElement);
    this.element('again').onclick = () => HarokaRuns.again();
    this.restoreRecord();
    HarokaPad.install();
    HarokaRuns.install();
  },
};

// The offline copy of the site (sw.js), registered once the title is up and what it does not
// show has arrived, so that its downloads (revalidations of what the page has just fetched)
// never hold the title up nor fetch a file twice. A page
// the worker serves asks the server for a newer build (headless Chromium was seen to look only
// a minute after the page opened); a newer build waits until the player takes it from the
// notice.
const HarokaSite = {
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
    const notice = HarokaPage.element('update');
    notice.hidden = false;
    HarokaPage.element('update-now').onclick = () => {
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
      next.postMessage('take over');
    };
  },
};

// The player's kept runs. The game journals every session into its runs folder as on the
// desktop; here that folder lives in the browser's storage (IDBFS), read back before the game
// starts and written out every few seconds while it plays, when the page is hidden and once the
// game has ended. The game hands over the table of the runs kept as the session began
// (offer), which the page lists, to watch a run or save its journal; a journal from elsewhere (a
// desktop game's) can be opened and watched too. Watching opens the page again with the journal
// (?watch=PATH under the game's data folder, &records to come back to the records screen).
const kDataHome = '/home/web_user/.local/share/haroka';  // the game's data folder (HOME's XDG default)
const kRunsFolder = kDataHome + '/runs';
const kOpenedJournal = 'opened.hj';  // a journal opened from a file, kept for the next page
const kKeepEveryMs = 2000;
const kWatchable = /^(runs\/)?[A-Za-z0-9_.-]+\.hj$/;

const HarokaRuns = {
  mounted: false,
  syncing: false,
  waiting: [],  // resolves of keep() calls waiting for the next writing out
  runs: [],     // [{file, line}], newest first
  timer: 0,

  // Before the game starts (from preInit, as its files download): the folder as the browser kept it.
  restore() {
    try {
      FS.mkdirTree(kDataHome);
      FS.mount(IDBFS, {}, kDataHome);
    } catch (error) {
      console.warn('haroka: the runs cannot be kept in this browser (' + error.message + ')');
      return;
    }
    this.mounted = true;
    addRunDependency('runs');
    FS.syncfs(true, (error) => {
      if (error) console.warn('haroka: the kept runs cannot be read from the browser (' + error + ')');
      removeRunDependency('runs');
    });
  },

  // Writes what changed in the folder to the browser's storage; resolves once written.
  keep() {
    return new Promise((resolve) => {
      if (!this.mounted) return resolve();
      this.waiting.push(resolve);
      if (!this.syncing) this.flush();
    });
  },

  // A writing out that meets a file the game has just renamed fails: it is tried again once.
  flush(retry = true) {
    this.syncing = true;
    const done = this.waiting.splice(0);
    FS.syncfs(false, (error) => {
      this.syncing = false;
      if (error && retry) {
        this.waiting.unshift(...done);
        setTimeout(() => this.flush(false));
        return;
      }
      if (error) console.warn('haroka: the runs cannot be kept in the browser (' + error + ')');
      done.forEach((resolve) => resolve());
      if (this.waiting.length > 0) this.flush();
    });
  },

  // The game's table: the heading after a tab, then "journal<TAB>line" a run.
  offer(table) {
    const lines = table.split('\n').filter((line) => line.includes('\t'));
    const heading = lines.length > 0 ? lines.shift().split('\t')[1] : '';
    this.runs = lines.map((line) => {
      const tab = line.indexOf('\t');
      return {file: line.slice(0, tab), line: line.slice(tab + 1)};
    });
    HarokaPage.element('runs-heading').textContent = heading;
    this.render();
    if (!this.timer) this.timer = setInterval(() => this.keep(), kKeepEveryMs);
  },

  render() {
    const texts = kPageTexts[HarokaLanguage];
    const list = HarokaPage.element('runs-list');
    list.replaceChildren();
    for (const run of this.runs) {
      const row = document.createElement('tr');
      for (const [label, act] of [[texts.runsWatch, () => this.watch('runs/' + run.file)],
                                  [texts.runsSave, () => this.save(run.file)]]) {
        const cell = document.createElement('td');
        const button = document.createElement('button');
        button.textContent = label;
        button.onclick = act;
        cell.append(button);
        row.append(cell);
      }
      const line = document.createElement('td');
      line.className = 'line';
      line.textContent = run.line;
      row.append(line);
      list.append(row);
    }
    HarokaPage.element('runs-empty').hidden = this.runs.length > 0;
    HarokaPage.element('runs-table').hidden = this.runs.length === 0;
  },

  show() {
    const dialog = HarokaPage.element('runs');
    if (dialog.open || HarokaPage.element('question').open) return;
    HarokaPage.keys.fill(0);
    dialog.showModal();
    HarokaPage.element('runs-close').focus();
  },

  // The journal of a kept run, as a file of the same name.
  save(file) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([FS.readFile(kRunsFolder + '/' + file)], {type: 'application/octet-stream'}));
    link.download = file;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  },

  // A journal chosen by the player: watched, then the records screen.
  open(bytes) {
    FS.writeFile(kDataHome + '/' + kOpenedJournal, bytes);
    this.watch(kOpenedJournal);
  },

  watch(path) {
    this.runAgain(['--window', '--replay', kDataHome + '/' + path, '--records']);
  },

  // The game again with these arguments (--window, --replay PATH, --records), once the folder is
  // kept: the page opened again with them. False for arguments the page cannot give.
  runAgain(args) {
    const query = new URLSearchParams(location.search);
    for (const name of ['replay', 'fast', 'watch', 'records', 'window']) query.delete(name);
    query.set('window', '');
    const replay = args.indexOf('--replay');
    if (replay >= 0) {
      const path = String(args[replay + 1] || '');
      const inside = path.startsWith(kDataHome + '/') ? path.slice(kDataHome.length + 1) : '';
      if (!kWatchable.test(inside)) return false;
      query.set('watch', inside);
    }
    if (args.includes('--records')) query.set('records', '');
    HarokaPage.element('runs').close();
    HarokaPage.element('ended').hidden = true;
    HarokaPage.element('loading').hidden = false;
    this.keep().then(() => { location.search = query.toString(); });
    return true;
  },

  // The page's first visit of a watched run or of the records screen starts again plain.
  again() {
    const query = new URLSearchParams(location.search);
    query.delete('watch');
    query.delete('records');
    location.search = query.toString();
  },

  install() {
    HarokaPage.element('runs-button').onclick = () => this.show();
    HarokaPage.element('runs-close').onclick = () => HarokaPage.element('runs').close();
    const file = HarokaPage.element('runs-file');
    HarokaPage.element('runs-open').onclick = () => file.click();
    file.onchange = () => {
      if (file.files.length > 0) file.files[0].arrayBuffer().then((bytes) => this.open(new Uint8Array(bytes)));
    };
    addEventListener('visibilitychange', () => { if (document.hidden) this.keep(); });
    addEventListener('pagehide', () => this.keep());
  },
};

// The touch pad: each finger presses the key it is on, several at once; a finger that slides
// onto another key moves its press there, as on a real pad, and a lifted or cancelled finger
// lets its key go. A key with data-hold-ms presses only once a finger has stayed on it that long.
// A tap shorter than a frame still reaches the game: a key pressed since the last reading counts
// as held for that reading.
const HarokaPad = {
  keys: new Uint8Array(256),    // held by the pad, by scan code, as the keyboard sets them
  tapped: new Uint8Array(256),  // pressed since the game last read the keys
  fingers: new Map(),         // pointerId -> {key: the element under it or null, since: ms it came there}
  shown: false,
  pad: null,
  timer: 0,

  // Shown from the first touch (or at once on a touch screen), hidden by a key or a gamepad.
  show(on) {
    if (on === this.shown) return;
    this.shown = on;
    document.documentElement.classList.toggle('touch', on);
    if (!on) this.release();
  },

  release() {
    this.fingers.clear();
    this.update();
    this.tapped.fill(0);
  },

  readKeys(out) {
    for (let i = 0; i < 256; ++i) out[i] |= this.keys[i] | this.tapped[i];
    this.tapped.fill(0);
  },

  keyAt(x, y) {
    const under = document.elementFromPoint(x, y);
    return under && this.pad.contains(under) ? under.closest('[data-code]') : null;
  },

  update() {
    const now = performance.now();
    let wake = Infinity;
    this.keys.fill(0);
    const touched = new Set();
    for (const finger of this.fingers.values()) {
      if (!finger.key) continue;
      touched.add(finger.key);
      const left = Number(finger.key.dataset.holdMs || 0) - (now - finger.since);
      if (left > 0) {
        wake = Math.min(wake, left);
      } else {
        this.keys[Number(finger.key.dataset.code)] = 1;
        this.tapped[Number(finger.key.dataset.code)] = 1;
      }
    }
    for (const key of this.pad.querySelectorAll('[data-code]')) {
      key.classList.toggle('down', touched.has(key));
      key.classList.toggle('held', this.keys[Number(key.dataset.code)] === 1);
    }
    clearTimeout(this.timer);
    if (wake < Infinity) this.timer = setTimeout(() => this.update(), wake + 1);
  },

  install() {
    this.pad = document.getElementById('pad');
    const place = (event) => {
      const finger = this.fingers.get(event.pointerId);
      const key = this.keyAt(event.clientX, event.clientY);
      if (!finger || key === finger.key) return;
      finger.key = key;
      finger.since = performance.now();
      this.update();
    };
    const lift = (event) => {
      if (this.fingers.delete(event.pointerId)) this.update();
    };
    this.pad.addEventListener('pointerdown', (event) => {
      // A touch's events stay with the key it began on (implicit capture): the finger's place,
      // not the event's target, says which key it is on.
      event.preventDefault();
      this.fingers.set(event.pointerId, {key: null, since: 0});
      place(event);
    });
    addEventListener('pointermove', place);
    addEventListener('pointerup', lift);
    addEventListener('pointercancel', lift);
    this.pad.addEventListener('contextmenu', (event) => event.preventDefault());
    addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') this.show(true); }, true);
    if (matchMedia('(pointer: coarse)').matches) this.show(true);
  },
};

// Web Audio: one buffer per sound slot, one source per playing voice.
const HarokaAudio = {
  context: null,
  buffers: [],
  decoding: [],  // per slot: the promise of its samples, until it has settled
  arriving: [],  // per slot of music fetched after the title: the promise of its samples, or null
  gains: [],   // per slot: the gain node its voices sound through, once the audio has started
  levels: [],  // per slot: the player's volume, 0..1
  voices: [],  // per slot: per voice {source, loop, end, startedAt} or null; source null while its
               // music is on its way or the audio has not started

  // Starting the browser's audio holds the page up a while (a third to half a second in
  // headless Chromium, longer than the whole start-up on 127.0.0.1), so it starts once the
  // title is up (the title's line comes in from beyond the screen's edge for its first second)
  // or at the first key or touch before that. Until then its clock stands at 0, as a browser's
  // does before the player's first gesture: the voices played wait, and start from their
  // beginning when it starts.
  start() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (this.context || !Context || this.voices.length === 0) return;
    this.context = new Context();
    this.gains = this.levels.map((level) => {
      const gain = this.context.createGain();
      gain.gain.value = level;
      gain.connect(this.context.destination);
      return gain;
    });
    if (this.paused) this.context.suspend();
    this.buffers.forEach((buffer, slot) => { if (buffer && !this.arriving[slot]) this.arrived(slot, buffer); });
  },

  // The audio clock, in seconds.
  now() {
    return this.context ? this.context.currentTime : 0;
  },

  open(slots, voices) {
    if (!(window.AudioContext || window.webkitAudioContext)) return false;
    this.buffers = new Array(slots).fill(null);
    this.decoding = new Array(slots).fill(null);
    this.arriving = new Array(slots).fill(null);
    this.voices = Array.from({length: slots}, () => new Array(voices).fill(null));
    this.levels = new Array(slots).fill(1);
    return true;
  },

  close() {
    this.voices.forEach((voices, slot) => voices.forEach((v, voice) => this.stop(slot, voice)));
  },

  // Sound may start only after a gesture on the page: the first key, click or answer.
  unlock() {
    this.start();
    if (this.context && this.context.state === 'suspended' && !this.paused) this.context.resume();
  },

  paused: false,
  pause(paused) {
    this.paused = paused;
    if (!this.context) return;
    if (paused) this.context.suspend(); else this.context.resume();
  },

  // Decodings started for the packed sounds as soon as the page has them, before the game asks
  // (the browser decodes on threads of its own): FS node of each file -> promise of its samples.
  early: new Map(),
  // The music the title does not play, packed as a note naming the site's file: FS node -> its
  // URL; fetched and decoded once the title shows (fetchLater), node -> promise of samples.
  laterUrls: new Map(),
  later: new Map(),
  decoder: null,

  prepare() {
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    let names = [];
    try {
      names = FS.readdir(kSoundFolder);
    } catch (e) {
      return;
    }
    this.decoder = new Offline(2, 1, 44100);
    for (const name of names) {
      const path = kSoundFolder + '/' + name;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      const bytes = FS.readFile(path);
      const note = String.fromCharCode.apply(null, bytes.subarray(0, 64));
      const node = FS.lookupPath(path).node;
      if (note.startsWith(kLaterNote)) {
        this.laterUrls.set(node, note.slice(kLaterNote.length).trim());
      } else {
        this.early.set(node, this.decoder.decodeAudioData(bytes.buffer).catch(() => null));
      }
    }
  },

  fetchLater() {
    for (const [node, url] of this.laterUrls) {
      if (this.later.has(node)) continue;
      this.later.set(node, fetch(url)
        .then((reply) => reply.ok ? reply.arrayBuffer() : Promise.reject(new Error(reply.statusText)))
        .then((bytes) => this.decoder.decodeAudioData(bytes))
        .catch((error) => { console.warn(url + ': ' + error.message); return null; }));
    }
  },

  // Starts decoding the sound of a slot, or takes the decoding started early for its file;
  // bytes() copies the file out of the game's memory when it is needed.
  decode(slot, path, bytes) {
    let node = null;
    try {
      node = FS.lookupPath(path).node;
    } catch (e) {
      node = null;
    }
    this.arriving[slot] = null;
    if (this.laterUrls.has(node)) {
      this.fetchLater();
      this.arriving[slot] = this.later.get(node);
      this.decoding[slot] = Promise.resolve(null);
      return;
    }
    if (!this.decoder) this.decoder = new (window.OfflineAudioContext || window.webkitOfflineAudioContext)(2, 1, 44100);
    this.decoding[slot] = this.early.get(node) || this.decoder.decodeAudioData(bytes()).catch(() => null);
  },

  // Resolves once the slot's decoding has settled: true with its samples, false when the
  // browser could not decode the file. Music still on its way counts as decoded: it plays, and
  // answers as playing, from the moment the game plays it; it sounds once it has arrived.
  async decoded(slot) {
    if (this.arriving[slot]) {
      this.arriving[slot].then((buffer) => this.arrived(slot, buffer));
      this.decoding[slot] = null;
      return true;
    }
    this.buffers[slot] = await this.decoding[slot];
    this.decoding[slot] = null;
    return this.buffers[slot] !== null;
  },

  // The music of a slot has arrived (or the audio has started): its voices start where they
  // would be by now.
  arrived(slot, buffer) {
    this.buffers[slot] = buffer;
    this.arriving[slot] = null;
    if (!this.context) return;
    this.voices[slot].forEach((v, voice) => {
      if (!v || v.source || !buffer) return;
      const offset = this.context.currentTime - v.startedAt;
      this.voices[slot][voice] = v.loop || offset < buffer.duration ? this.sound(slot, buffer, v.loop, offset) : null;
    });
  },

  // The loudness of every voice of a slot, 0..1.
  setVolume(slot, level) {
    if (slot >= 0 && slot < this.levels.length) this.levels[slot] = level;
    if (this.gains[slot]) this.gains[slot].gain.value = level;
  },

  sound(slot, buffer, loop, offset) {
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(this.gains[slot]);
    source.start(0, loop ? offset % buffer.duration : offset);
    return {source, loop, end: this.context.currentTime + buffer.duration - offset, startedAt: this.context.currentTime - offset};
  },

  play(slot, voice, loop) {
    this.stop(slot, voice);
    const buffer = this.buffers[slot];
    this.voices[slot][voice] = buffer && this.context ? this.sound(slot, buffer, loop, 0)
      : {source: null, loop, end: buffer ? this.now() + buffer.duration : Infinity, startedAt: this.now()};
  },

  stop(slot, voice) {
    const v = this.voices[slot][voice];
    if (!v) return;
    if (v.source) {
      v.source.stop();
      v.source.disconnect();
    }
    this.voices[slot][voice] = null;
  },

  playing(slot, voice) {
    const v = this.voices[slot][voice];
    return v !== null && (v.loop || this.now() < v.end);
  },
};

// ?window plays in the page without the question box (--window); ?replay=URL shows the run
// recorded in that journal (--replay) instead of a new one, and &fast with it shows the run as
// fast as the browser draws it, one frame per turn, instead of at the game's pace; ?watch=PATH
// shows a journal of the game's data folder (a kept run, HarokaRuns) and &records opens the
// records screen (after the run watched, if any).
const kQuery = new URLSearchParams(location.search);
const kReplayUrl = kQuery.get('replay');
const kWatched = kWatchable.test(kQuery.get('watch') || '') ? kDataHome + '/' + kQuery.get('watch') : null;
HarokaPage.unpaced = kReplayUrl !== null && kQuery.has('fast');
const kReplayPath = '/replay.hj';

var Module = {
  arguments: [].concat(kQuery.has('window') ? ['--window'] : [], kReplayUrl ? ['--replay', kReplayPath] : [],
                       kWatched && !kReplayUrl ? ['--replay', kWatched] : [], kQuery.has('records') ? ['--records'] : [],
                       Object.hasOwn(kPageTexts, HarokaAskedLanguage) ? ['--lang', HarokaAskedLanguage] : []),  // page_texts.js
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onExit: (status) => { HarokaPage.exitStatus = status; },
  // The kept runs are read from the browser's storage while the game's files download.
  preInit: () => HarokaRuns.restore(),
  onRuntimeInitialized: () => HarokaAudio.prepare(),
  // A game that has paused once returns from main later, through Asyncify, which hands the
  // status to whoever waits for it instead of ending the runtime.
  postRun: [() => {
    if (Asyncify.currData) Asyncify.whenDone().then((status) => { HarokaPage.exitStatus = status; });
  }],
  // The browser's languages are the player's environment (LANGUAGE, as on the desktop), which
  // the game reads after ?lang (--lang) and the language its settings saved.
  preRun: [() => {
    if (navigator.languages && navigator.languages.length > 0) ENV.LANGUAGE = navigator.languages.join(':');
  }].concat(kReplayUrl ? [() => {
    addRunDependency('replay');
    fetch(kReplayUrl)
      .then((reply) => reply.ok ? reply.arrayBuffer() : Promise.reject(new Error(reply.statusText)))
      .then((bytes) => FS.writeFile(kReplayPath, new Uint8Array(bytes)))
      .catch((error) => console.error('haroka: ' + kReplayUrl + ': ' + error.message))
      .finally(() => removeRunDependency('replay'));
  }] : []),
};
HarokaPage.install();
