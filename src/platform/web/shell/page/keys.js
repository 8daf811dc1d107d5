// keys.js -- the keyboard and the gamepads, read as the desktop reads them
//
// Keys are kept by their physical place (KeyboardEvent.code) as DirectInput scan codes, so the
// same keys work on any layout; the gamepads' buttons become the desktop's raw pad keys. The
// game's binding turns both into its keys.
'use strict';
(() => {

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
                                  'PageUp', 'PageDown', 'Home', 'End', 'F1', 'F2', 'F3', 'F12']);
// The standard gamepad's buttons as the game's raw keys: buttons by their place on the pad
// (0xF0 + south, east, west, north, back, guide, -, sticks, shoulders), then the D-pad and Start,
// which always press up, down and attack whatever the player has bound.
const kPadButtons = [[0, 0xF0], [1, 0xF1], [2, 0xF2], [3, 0xF3], [8, 0xF4], [16, 0xF5], [10, 0xF7], [11, 0xF8],
                     [4, 0xF9], [5, 0xFA], [12, 0xFB], [13, 0xFC], [9, 0xFD]];
const kStickDeadZone = 8000 / 32767;  // a left stick tilted less (a quarter) is at rest, as on the desktop
// Where the last input came from, read by the game as one key: 0x59 the touch pad, then a pad
// lettered A B X Y, one of cross circle square triangle, one lettered B A Y X by place.
const kLastInputKeys = 0x59;
const kInputTouch = 1, kInputPadXbox = 2, kInputPadPlayStation = 3, kInputPadNintendo = 4;

// How a gamepad's face buttons are lettered, from the maker's USB number in its id.
function padKind(id) {
  if (/054c/i.test(id)) return kInputPadPlayStation;
  if (/057e/i.test(id)) return kInputPadNintendo;
  return kInputPadXbox;
}

Haroka.keys = {
  held: new Uint8Array(256),  // held on the keyboard, by scan code
  focused: true,              // the page has the focus
  padConnected: false,        // a gamepad has connected since the page opened
  lastPad: 0,                 // the kind of pad last used (kInputPad*), 0 once a key is pressed

  release() {
    this.held.fill(0);
  },

  // The keys held on the keyboard, the touch pad and the gamepads together; a gamepad in use
  // hides the touch pad. The gamepads are read only once one has connected: asking costs a
  // slow phone a tenth of a millisecond a frame.
  read(out) {
    out.set(this.held);
    Haroka.pad.read(out);
    for (const pad of this.padConnected && navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad) continue;
      let used = false;
      for (const [button, code] of kPadButtons) {
        if (pad.buttons[button] && pad.buttons[button].pressed) out[code] = 1, used = true;
      }
      if (pad.axes.length > 1 && pad.axes[1] < -kStickDeadZone) out[0xFB] = 1, used = true;
      if (pad.axes.length > 1 && pad.axes[1] > kStickDeadZone) out[0xFC] = 1, used = true;
      if (used) Haroka.pad.show(false), this.lastPad = padKind(pad.id);
    }
    const kind = Haroka.pad.shown ? kInputTouch : this.lastPad;
    if (kind > 0) out[kLastInputKeys + kind - 1] = 1;
  },

  // Alt+Enter is the page's (full screen); no key reaches the game while a box or the
  // game's end is shown.
  onKey(event, down) {
    if (down && event.code === 'Enter' && event.altKey) {
      event.preventDefault();
      Haroka.screen.fullScreen(!document.fullscreenElement);
      return;
    }
    const code = kScanCodes[event.code];
    if (down && code !== undefined) Haroka.pad.show(false), this.lastPad = 0;
    if (code === undefined || !Haroka.element('ended').hidden || Haroka.element('question').open ||
        Haroka.element('runs').open) return;
    this.held[code] = down ? 1 : 0;
    if (kKeptFromBrowser.has(event.code)) event.preventDefault();
  },

  install() {
    addEventListener('keydown', (e) => { Haroka.audio.unlock(); this.onKey(e, true); });
    addEventListener('keyup', (e) => this.onKey(e, false));
    addEventListener('blur', () => { this.focused = false; this.release(); Haroka.pad.release(); });
    addEventListener('focus', () => { this.focused = true; });
    addEventListener('gamepadconnected', () => { this.padConnected = true; });
  },
};

})();
