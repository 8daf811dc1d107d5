// audio.js -- the game's sounds through Web Audio: one buffer per sound slot, one source per playing voice
'use strict';
(() => {

const kSoundFolder = '/snd';  // where the game's sounds are packed
const kLaterNote = 'HAROKA LATER ';  // a packed sound holding this and a name: the site's file to fetch

Haroka.audio = {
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

  install() {
    addEventListener('pointerdown', () => this.unlock());
  },
};

})();
