// runs.js -- what the browser keeps of the player's: the kept runs, the clear record, the settings
//
// The game journals every session into its runs folder as on the
// desktop; here that folder lives in the browser's storage (IDBFS), read back before the game
// starts and written out every few seconds while it plays, when the page is hidden and once the
// game has ended. The game hands over the table of the runs kept as the session began
// (offer), which the page lists, to watch a run or save its journal; a journal from elsewhere (a
// desktop game's) can be opened and watched too. Watching opens the page again with the journal
// (?watch=PATH under the game's data folder, &records to come back to the records screen).
// The clear record and the settings are kept in the page's local storage.
'use strict';
(() => {

const kDataHome = '/home/web_user/.local/share/haroka';  // the game's data folder (HOME's XDG default)
const kRunsFolder = kDataHome + '/runs';
const kOpenedJournal = 'opened.hj';  // a journal opened from a file, kept for the next page
const kKeepEveryMs = 2000;
const kWatchable = /^(runs\/)?[A-Za-z0-9_.-]+\.hj$/;
const kRecordName = 'クリアデータ.txt';
const kRecordStore = 'haroka.clearRecord';
const kSettingsStore = 'haroka.settings';
const kPutAsideStore = 'haroka.putAside';  // the journal of a session put aside, and its name were it to end

Haroka.runs = {
  mounted: false,
  syncing: false,
  waiting: [],  // resolves of keep() calls waiting for the next writing out
  runs: [],     // [{file, end, figures: [TIME, HP, shields], date, names}], newest first
  timer: 0,

  // Before the game starts (from preInit, as its files download): the folder as the browser kept
  // it, read entry by entry from the store (IDBFS's: a path -> {timestamp, mode, contents}). The
  // store takes entries that IDBFS could never have written (a time that is a number or a text,
  // a folder stored as a file); each is skipped, with a line on the console, and what was whole
  // is read as it was: a file under a damaged folder gets its folder back.
  restore() {
    try {
      FS.mkdirTree(kDataHome);
      FS.mount(IDBFS, {}, kDataHome);
    } catch (error) {
      console.warn('haroka: the runs cannot be kept in this browser (' + error.message + ')');
      return;
    }
    this.mounted = true;
    this.guardWritingOut();
    addRunDependency('runs');
    let finished = false;
    const finish = (error) => {
      if (finished) return;
      finished = true;
      if (error) console.warn('haroka: the kept runs cannot be read from the browser (' + error + ')');
      removeRunDependency('runs');
    };
    IDBFS.getDB(kDataHome, (error, db) => {
      if (error) return finish(error);
      try {
        const entries = new Map();
        const cursor = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).openCursor();
        cursor.onsuccess = () => {
          if (cursor.result) {
            entries.set(cursor.result.key, cursor.result.value);
            cursor.result.continue();
            return;
          }
          try {
            this.restoreEntries(entries);
            this.namePutAside();
          } finally {
            finish(null);  // the game starts whatever the store held
          }
        };
        cursor.onerror = (event) => {
          event.preventDefault();
          finish(cursor.error);
        };
      } catch (e) {
        finish(e);
      }
    });
  },

  damaged: new Set(),  // the store's paths skipped as damaged

  restoreEntries(entries) {
    const parents = new Set();  // paths under which another entry lies: folders
    for (const path of entries.keys()) {
      if (typeof path !== 'string') continue;
      for (let slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1)) {
        parents.add(path.slice(0, slash));
      }
    }
    for (const path of Array.from(entries.keys()).sort()) {
      const entry = entries.get(path);
      let fault = this.damage(path, entry, parents.has(path));
      if (!fault) {
        try {
          if (FS.isDir(entry.mode)) {
            FS.mkdirTree(path);
          } else {
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, entry.contents, {canOwn: true});
          }
          FS.chmod(path, entry.mode);
          FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
        } catch (error) {
          fault = error.message;
        }
      }
      if (fault) {
        this.damaged.add(path);
        console.warn('haroka: ' + path + ': damaged in the browser\'s storage (' + fault + '), skipped');
      }
    }
  },

  // The game is put aside (the page hidden, its list open, the focus elsewhere): the page may be
  // closed before it comes back, as most tabs end, without the game's end to name its journal.
  // The name the end would give is kept (journal "" once the game goes on), and the frames
  // written so far are written out: the next visit names the journal so (namePutAside).
  putAside(journal, ended) {
    try {
      if (journal) {
        localStorage.setItem(kPutAsideStore, JSON.stringify({journal, ended}));
      } else {
        localStorage.removeItem(kPutAsideStore);
      }
    } catch (e) {
      return;  // storage refused (private browsing): the journal stays unfinished
    }
    if (!journal) return;
    this.keepAtOnce(kRunsFolder + '/' + journal);
    this.keep();
  },

  // A file of the folder written to the browser's storage in a transaction begun at once and
  // committed at once: a tab that closes gives the writing out (keep) no time to compare the
  // folder with the store, but a transaction the page has committed is the browser's to finish.
  keepAtOnce(path) {
    const db = this.mounted && IDBFS.dbs && IDBFS.dbs[kDataHome];
    if (!db) return;
    try {
      const info = FS.stat(path);
      const store = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite').objectStore(IDBFS.DB_STORE_NAME);
      store.put({timestamp: info.mtime, mode: info.mode, contents: FS.readFile(path)}, path);
      if (store.transaction.commit) store.transaction.commit();
    } catch (error) {
      console.warn('haroka: ' + path + ': cannot be kept at once (' + error.message + ')');
    }
  },

  // Before the game starts: a journal left put aside is named as its end would have named it
  // (removed when no run began in its session), as the desktop's end does at exit.
  namePutAside() {
    let note = null;
    try {
      note = JSON.parse(localStorage.getItem(kPutAsideStore) || 'null');
      localStorage.removeItem(kPutAsideStore);
    } catch (e) {
      return;
    }
    const name = /^[0-9]{8}-[0-9]{6}(_[a-z0-9_-]+)?\.hj$/;
    if (!note || !name.test(String(note.journal)) || (note.ended !== '' && !name.test(String(note.ended)))) return;
    const from = kRunsFolder + '/' + note.journal;
    try {
      if (!FS.analyzePath(from).exists) return;
      if (note.ended === '') {
        FS.unlink(from);
      } else if (!FS.analyzePath(kRunsFolder + '/' + note.ended).exists) {
        FS.rename(from, kRunsFolder + '/' + note.ended);
      }
    } catch (error) {
      console.warn('haroka: ' + from + ': cannot be named after its run (' + error.message + ')');
    }
  },

  // What is wrong with an entry of the store, or null when it is whole.
  damage(path, entry, holdsOthers) {
    if (typeof path !== 'string' || !path.startsWith(kDataHome + '/')) return 'outside the game\'s folder';
    if (typeof entry !== 'object' || entry === null) return 'not an entry';
    if (!(entry.timestamp instanceof Date) || isNaN(entry.timestamp.getTime())) return 'its time is not a date';
    if (typeof entry.mode !== 'number') return 'no kind';
    if (FS.isDir(entry.mode)) return null;
    if (!FS.isFile(entry.mode)) return 'neither a file nor a folder';
    if (holdsOthers) return 'a file that other entries lie in';
    return ArrayBuffer.isView(entry.contents) ? null : 'a file without contents';
  },

  // IDBFS writes the folder out by comparing each path's time in the folder with the store's;
  // a time in the store that is not a date would stop it halfway. A damaged entry of the store is
  // left as it is, unless the folder now has that path, which then replaces it.
  guardWritingOut() {
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      if (dst.type === 'remote') {
        for (const path of Object.keys(dst.entries)) {
          if (!this.damaged.has(path) && dst.entries[path].timestamp instanceof Date) continue;
          if (src.entries[path]) {
            dst.entries[path] = {timestamp: new Date(NaN)};  // never the folder's time: written
            this.damaged.delete(path);
          } else {
            delete dst.entries[path];
          }
        }
      }
      return reconcile(src, dst, callback);
    };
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

  // The game's list, as its records screen shows it (FormatKeptRunsTable): its texts ("title",
  // "best", "latest", "none"), each ending's best ("ending") and every run newest first ("run"),
  // a line each, the fields after tabs. A run's fields: journal, ending by name, TIME, HP,
  // shields, date, the names that pick it; an ending never reached has no journal.
  offer(table) {
    const said = {};
    const endings = [];
    const runs = [];
    for (const line of table.split('\n')) {
      const [kind, ...fields] = line.split('\t');
      if (kind === 'ending' || kind === 'run') {
        const [file, end, time, hp, shields, date, names] = fields;
        (kind === 'ending' ? endings : runs).push({
          file, end, date: date || '', names: names || '',
          figures: [time, hp, shields].map((f) => (f || '').trim()),
        });
      } else if (kind) {
        said[kind] = fields.join('\t');
      }
    }
    this.said = said;
    this.endings = endings;
    this.runs = runs;
    this.render();
    if (!this.timer) this.timer = setInterval(() => this.keep(), kKeepEveryMs);
  },

  said: {},
  endings: [],

  // Two lists as on the records screen: each ending's best, then the latest runs; a run with
  // its buttons, Watch and Save.
  render() {
    const texts = Haroka.texts.words;
    const list = Haroka.element('runs-list');
    list.replaceChildren();
    const heading = (text) => {
      const row = document.createElement('tr');
      const cell = document.createElement('th');
      cell.colSpan = 7;
      cell.textContent = text;
      row.append(cell);
      list.append(row);
    };
    const line = (run) => {
      const row = document.createElement('tr');
      if (run.file) row.title = run.file;
      // An ending not reached yet says so across the figures, as the screen does.
      const cells = run.file ? [[run.end, 'end', 1], ...run.figures.map((f) => [f, 'figure', 1]), [run.date, 'date', 1]]
                             : [[run.end, 'end', 1], [run.figures[0], 'figure', 4]];
      for (const [text, kind, span] of cells) {
        const cell = document.createElement('td');
        cell.className = kind;
        cell.colSpan = span;
        cell.textContent = text || '';
        row.append(cell);
      }
      for (const [label, act] of [[texts.runsWatch, () => this.watch('runs/' + run.file)],
                                  [texts.runsSave, () => this.save(run.file)]]) {
        const cell = document.createElement('td');
        if (run.file) {
          const button = document.createElement('button');
          button.textContent = label;
          button.onclick = act;
          cell.append(button);
        }
        row.append(cell);
      }
      list.append(row);
    };
    if (this.said.title) Haroka.element('runs-title').textContent = this.said.title;
    heading(this.said.best || '');
    this.endings.forEach(line);
    heading(this.said.latest || '');
    this.runs.forEach(line);
    Haroka.element('runs-empty').textContent = this.said.none || texts.runsEmpty;
    Haroka.element('runs-empty').hidden = this.runs.length > 0;
    Haroka.element('runs-table').hidden = this.endings.length === 0 && this.runs.length === 0;
  },

  show() {
    const dialog = Haroka.element('runs');
    if (dialog.open || Haroka.element('question').open) return;
    Haroka.keys.release();
    dialog.showModal();
    Haroka.element('runs-close').focus();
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
    Haroka.element('runs').close();
    Haroka.element('ended').hidden = true;
    Haroka.element('loading').hidden = false;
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

  // The path of a journal of the game's data folder named by ?watch=, or null.
  watched(name) {
    return kWatchable.test(name || '') ? kDataHome + '/' + name : null;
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

  offerRecord(bytes) {
    const link = Haroka.element('record');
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

  install() {
    Haroka.element('runs-button').onclick = () => this.show();
    Haroka.element('runs-close').onclick = () => Haroka.element('runs').close();
    const file = Haroka.element('runs-file');
    Haroka.element('runs-open').onclick = () => file.click();
    file.onchange = () => {
      if (file.files.length > 0) file.files[0].arrayBuffer().then((bytes) => this.open(new Uint8Array(bytes)));
    };
    // Hidden, the page may never come back: the game names its journal now (putAside).
    const hide = () => {
      try {
        if (typeof Module !== 'undefined' && Module._HarokaPutAside) Module._HarokaPutAside();
      } catch (e) {
        console.warn('haroka: the session cannot be named as it is put aside (' + e.message + ')');
      }
      this.keep();
    };
    addEventListener('visibilitychange', () => {
      if (document.hidden) hide();
      else this.putAside('', '');
    });
    addEventListener('pagehide', hide);
    this.restoreRecord();
  },
};

})();
