// pad.js -- the touch pad over or below the picture, for phones
//
// Each finger presses the key it is on, several at once; a finger that slides
// onto another key moves its press there, as on a real pad, and a lifted or cancelled finger
// lets its key go. A key with data-hold-ms presses only once a finger has stayed on it that long.
// A tap shorter than a frame still reaches the game: a key pressed since the last reading counts
// as held for that reading.
'use strict';
(() => {

Haroka.pad = {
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

  read(out) {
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
    this.pad = Haroka.element('pad');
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

})();
