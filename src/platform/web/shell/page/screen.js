// screen.js -- the canvas, the window's title, the question box and full screen
//
// The game composes each frame itself (640 x 480, bytes R, G, B, A); the page puts it on the
// canvas unscaled. Enlarged by a whole factor, page.css shows it with square pixels. At any
// other size it is shown sharp, as the desktop shows it: the frame is copied, pixel for pixel,
// onto a second canvas k times as wide and high (k the scale rounded up, by nearest pixels),
// which the browser then draws at the picture's size, mixing by position (bilinear). A screen
// pixel's centre then falls in one copied pixel, or between two, and two copied pixels of
// different picture pixels meet only at a picture pixel's border, within half a copied pixel
// of it; a copied pixel being no wider than a screen pixel, the centre is that close to the
// border only when the screen pixel straddles it. So a screen pixel shows the picture pixel it
// lies in, or mixes just the two it straddles: an edge is at most one screen pixel wide, and a
// line keeps its width wherever it falls. The copy is one drawImage a frame.
'use strict';
(() => {

const kStatFrames = 1 << 16;  // frames of figures kept for the benchmark (18 minutes), then the latest

Haroka.screen = {
  utf8: new TextDecoder('utf-8'),
  context: null,
  image: null,
  whole: false,          // the settings' whole-pixel scaling
  wholeWatched: false,   // the window's size is watched for it
  // For the benchmark: when each frame was put on the canvas, and what composing it cost (ms).
  stats: {count: 0, shownAt: new Float64Array(kStatFrames), composeMs: new Float64Array(kStatFrames)},

  sharp: null,           // the enlarged copy's context while the picture is shown sharp, else null
  sharpTimes: 0,         // its factor k
  enlarged: null,        // the frame copied k times as wide and high, by nearest pixels
  enlargedContext: null,

  canvasOpen() {
    this.context = Haroka.element('screen').getContext('2d', {alpha: false});
    if (!this.context) return false;
    this.image = this.context.createImageData(640, 480);
    new ResizeObserver(() => this.fitSharp()).observe(Haroka.element('screen'));
    addEventListener('resize', () => this.fitSharp());
    this.watchRatio();
    this.fitSharp();
    return true;
  },

  // The screen pixels a CSS pixel holds change without a resize (a window moved to another
  // screen, some zooms): watched for a change from the present ratio, then the new one.
  watchRatio() {
    matchMedia('(resolution: ' + (devicePixelRatio || 1) + 'dppx)').addEventListener('change', () => {
      this.fitSharp();
      this.watchRatio();
    }, {once: true});
  },

  // The picture's box (the canvas's contents, 4:3 within its element) in the stage's CSS px.
  pictureBox() {
    const canvas = Haroka.element('screen');
    const stage = Haroka.element('stage').getBoundingClientRect();
    const r = canvas.getBoundingClientRect();
    const scale = Math.min(r.width / 640, r.height / 480);
    const width = 640 * scale, height = 480 * scale;
    return {left: r.left - stage.left + (r.width - width) / 2, top: r.top - stage.top + (r.height - height) / 2, width, height};
  },

  // The sharp copy laid over the picture where its size in screen pixels is not a whole
  // multiple of the frame's; square pixels (none) at a whole multiple or with whole-pixel scaling.
  fitSharp() {
    const view = Haroka.element('sharp');
    const box = this.pictureBox();
    const ratio = devicePixelRatio || 1;
    const scale = box.width * ratio / 640;
    const whole = Math.abs(scale - Math.round(scale)) < 0.005;
    if (this.whole || whole || box.width <= 0) {
      this.sharp = null;
      view.hidden = true;
      Haroka.element('screen').classList.remove('behind');
      return;
    }
    const times = Math.max(1, Math.ceil(scale - 0.005));
    if (!this.enlarged || this.enlarged.width !== 640 * times) {
      this.enlarged = new OffscreenCanvas(640 * times, 480 * times);
      this.enlargedContext = this.enlarged.getContext('2d', {alpha: false});
      this.enlargedContext.imageSmoothingEnabled = false;
    }
    // Whole screen pixels, so that the browser puts the copy on the screen as it is.
    const stage = Haroka.element('stage').getBoundingClientRect();
    const x0 = Math.round((stage.left + box.left) * ratio), y0 = Math.round((stage.top + box.top) * ratio);
    const x1 = Math.round((stage.left + box.left + box.width) * ratio), y1 = Math.round((stage.top + box.top + box.height) * ratio);
    if (view.width !== x1 - x0 || view.height !== y1 - y0) {
      view.width = x1 - x0;
      view.height = y1 - y0;
    }
    Object.assign(view.style, {left: (x0 / ratio - stage.left) + 'px', top: (y0 / ratio - stage.top) + 'px',
                               width: (view.width / ratio) + 'px', height: (view.height / ratio) + 'px'});
    this.sharp = view.getContext('2d', {alpha: false});
    this.sharp.imageSmoothingEnabled = true;
    // By position, the two nearest copied pixels: 'low' is a coarser blend in Chromium, 'medium'
    // the exact one (its mipmaps are for pictures drawn at half size or less, never the case here).
    this.sharp.imageSmoothingQuality = 'medium';
    this.sharpTimes = times;
    view.hidden = false;
    Haroka.element('screen').classList.add('behind');
    if (this.stats.count > 0) this.copySharp();
  },

  copySharp() {
    this.enlargedContext.drawImage(Haroka.element('screen'), 0, 0, 640 * this.sharpTimes, 480 * this.sharpTimes);
    this.sharp.drawImage(this.enlarged, 0, 0, this.sharp.canvas.width, this.sharp.canvas.height);
  },

  // The frame goes to the canvas straight from the game's memory, without a copy: the picture
  // is a view on it, made again only when that memory has grown (and moved).
  present(pixels, composeMs) {
    if (this.image.data.buffer !== pixels.buffer || this.image.data.byteOffset !== pixels.byteOffset) {
      this.image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), 640, 480);
    }
    this.context.putImageData(this.image, 0, 0);
    if (this.sharp) this.copySharp();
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
      this.fitSharp();
      return;
    }
    const stage = Haroka.element('stage');
    const ratio = devicePixelRatio || 1;
    const times = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480)));
    canvas.style.width = (640 * times / ratio) + 'px';
    canvas.style.height = (480 * times / ratio) + 'px';
    canvas.style.flex = 'none';
    this.fitSharp();
  },

  install() {
    Haroka.element('fullscreen').onclick = () => this.fullScreen(!document.fullscreenElement);
  },
};

})();
