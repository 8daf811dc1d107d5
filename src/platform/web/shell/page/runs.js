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

Haroka.runs = {
  mounted: false,
  syncing: false,
  waiting: [],  // resolves of keep() calls waiting for the next writing out
  runs: [],     // [{file, line}], newest first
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

  // The game's table: the heading after a tab, then "journal<TAB>line" a run.
  offer(table) {
    const lines = table.split('\n').filter((line) => line.includes('\t'));
    const heading = lines.length > 0 ? lines.shift().split('\t')[1] : '';
    this.runs = lines.map((line) => {
      const tab = line.indexOf('\t');
      return {file: line.slice(0, tab), line: line.slice(tab + 1)};
    });
    Haroka.element('runs-heading').textContent = heading;
    this.render();
    if (!this.timer) this.timer = setInterval(() => this.keep(), kKeepEveryMs);
  },

  render() {
    const texts = Haroka.texts.words;
    const list = Haroka.element('runs-list');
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
    Haroka.element('runs-empty').hidden = this.runs.length > 0;
    Haroka.element('runs-table').hidden = this.runs.length === 0;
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
    addEventListener('visibilitychange', () => { if (document.hidden) this.keep(); });
    addEventListener('pagehide', () => this.keep());
    this.restoreRecord();
  },
};

})();
