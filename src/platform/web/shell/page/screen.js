// screen.js -- the canvas, the window's title, the question box and full screen
//
// The game composes each frame itself (640 x 480, bytes R, G, B, A); the page puts it on the
// canvas unscaled, and page.css enlarges it with sharp pixels.
'use strict';
(() => {

const kStatFrames = 1 << 16;  // frames of figures kept for the benchmark (18 minutes), then the latest

Haroka.screen = {
  utf8: new TextDecoder('utf-8'),
  context: null,
  image: null,
  whole: false,          // the settings' whole-pixel scaling
  wholeWatched: false,   // the window's size is watched for it
  marksWatched: false,   // the marks' canvas follows the game's size
  // For the benchmark: when each frame was put on the canvas, and what composing it cost (ms).
  stats: {count: 0, shownAt: new Float64Array(kStatFrames), composeMs: new Float64Array(kStatFrames)},

  canvasOpen() {
    this.context = Haroka.element('screen').getContext('2d', {alpha: false});
    if (!this.context) return false;
    this.image = this.context.createImageData(640, 480);
    return true;
  },

  // The platform's marks on a canvas of their own, laid over the game's and sized as it is (the
  // game's canvas holds the game's frame alone).
  showMarks(pixels, shown) {
    const marks = Haroka.element('marks');
    if (!marks) return;
    marks.hidden = !shown;
    if (!shown) return;
    const screen = Haroka.element('screen');
    // Laid on the game's canvas element box for box, both drawn 4:3 inside it alike (object-fit).
    const follow = () => {
      marks.style.left = screen.offsetLeft + 'px';
      marks.style.top = screen.offsetTop + 'px';
      marks.style.width = screen.offsetWidth + 'px';
      marks.style.height = screen.offsetHeight + 'px';
    };
    if (!this.marksWatched) {
      this.marksWatched = true;
      new ResizeObserver(follow).observe(screen);
      addEventListener('resize', follow);
    }
    follow();
    marks.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), 640, 480), 0, 0);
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
    const box = Haroka.element('question');
    Haroka.element('question-caption').textContent = this.utf8.decode(caption);
    Haroka.element('question-text').textContent = this.utf8.decode(text);
    Haroka.element('question-yes').textContent = this.utf8.decode(yes);
    Haroka.element('question-no').textContent = this.utf8.decode(no);
    Haroka.element('loading').hidden = true;
    return new Promise((resolve) => {
      const answer = (value) => {
        box.removeEventListener('keydown', onKey, true);
        box.close();
        Haroka.audio.unlock();
        resolve(value);
      };
      const onKey = (event) => {
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          answer(0);
        }
      };
      box.addEventListener('keydown', onKey, true);
      Haroka.element('question-yes').onclick = () => answer(1);
      Haroka.element('question-no').onclick = () => answer(0);
      box.showModal();
      Haroka.element('question-no').focus();
    });
  },

  // Full screen also turns a phone on its side, where the browser allows it.
  fullScreen(on) {
    if (on && !document.fullscreenElement) {
      const request = Haroka.element('stage').requestFullscreen();
      if (request) {
        request.then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
          .catch(() => {});
      }
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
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
    const canvas = Haroka.element('screen');
    if (!this.whole || document.documentElement.classList.contains('touch')) {
      canvas.style.width = canvas.style.height = canvas.style.flex = '';
      return;
    }
    const stage = Haroka.element('stage');
    const ratio = devicePixelRatio || 1;
    const times = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480)));
    canvas.style.width = (640 * times / ratio) + 'px';
    canvas.style.height = (480 * times / ratio) + 'px';
    canvas.style.flex = 'none';
  },

  install() {
    Haroka.element('fullscreen').onclick = () => this.fullScreen(!document.fullscreenElement);
  },
};

})();
