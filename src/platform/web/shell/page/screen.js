// screen.js -- the canvas, the window's title, the question box and full screen
//
// The game composes each frame itself (640 x 480, bytes R, G, B, A); the page puts it on the
// canvas unscaled. Enlarged by a whole factor, page.css shows it with square pixels. At any
// other size it is shown sharp, as the desktop shows it, on a second canvas a screen pixel to a
// canvas pixel, drawn by the graphics processor (WebGL) with the desktop's maths: screen column
// x of a picture W pixels wide covers the frame's columns from x * 640 / W to (x + 1) * 640 / W;
// with s the first of them, the share of it past s's right edge is the weight of s + 1, 0 inside
// one pixel (the same for rows). Never smaller than the frame, a screen pixel spans at most one
// frame pixel's width: it shows the one it lies in, or mixes just the two it straddles, by the
// share of each, so an edge is at most one screen pixel wide and a line keeps its width. The
// sharp canvas is drawn by a worker (the painter, below) on a thread of its own: a frame costs
// the page's thread, where the game runs, one copy of its pixels. Without WebGL (or workers
// that draw) the pixels stay square.
'use strict';
(() => {

const kStatFrames = 1 << 16;  // frames of figures kept for the benchmark (18 minutes), then the latest
// Frames the painter may hold at once: the one it draws and two more, so that a frame of its
// that is late now and then is caught up without one passed over.
const kPainterBuffers = 3;

// The painter: a worker of the page's own (started from this function's text) that draws the
// sharp canvas, handed over to it, with WebGL. It answers the canvas with {ready}, takes each
// {width, height} of the picture in screen pixels and each {frame} (a buffer of the frame's
// pixels), drawing it and giving the buffer back. The canvas goes to the screen from the
// worker's thread, so the page's thread, where the game runs, waits for none of it.
function paint() {
  let canvas = null, gl = null, outSize = null;
  // Each screen pixel: its span in the frame, the frame pixel it starts in and the share past
  // that pixel's edge, by columns and by rows; the frame read there by the graphics processor's
  // own mix of the two pixels each way, weighted by those shares.
  const kMix = `
    precision highp float;
    uniform sampler2D frame;
    uniform vec2 outSize;
    const vec2 kFrame = vec2(640.0, 480.0);
    void main() {
      vec2 pixel = floor(vec2(gl_FragCoord.x, outSize.y - gl_FragCoord.y));
      vec2 from = pixel * kFrame / outSize;
      vec2 to = (pixel + 1.0) * kFrame / outSize;
      vec2 first = min(floor(from), kFrame - 1.0);
      vec2 share = clamp((to - (first + 1.0)) / (to - from), 0.0, 1.0);
      gl_FragColor = vec4(texture2D(frame, (first + 0.5 + share) / kFrame).rgb, 1.0);
    }`;
  const setUp = () => {
    gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false, stencil: false});
    if (!gl) return false;
    const program = gl.createProgram();
    for (const [kind, text] of [[gl.VERTEX_SHADER, 'attribute vec2 corner; void main() { gl_Position = vec4(corner, 0.0, 1.0); }'],
                                [gl.FRAGMENT_SHADER, kMix]]) {
      const made = gl.createShader(kind);
      gl.shaderSource(made, text);
      gl.compileShader(made);
      gl.attachShader(program, made);
    }
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
    gl.useProgram(program);
    outSize = gl.getUniformLocation(program, 'outSize');
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_MAG_FILTER, gl.LINEAR],
                                 [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 640, 480, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    return true;
  };
  onmessage = ({data}) => {
    if (data.canvas) {
      canvas = data.canvas;
      postMessage({ready: setUp()});
    } else if (data.width) {
      canvas.width = data.width;
      canvas.height = data.height;
      gl.viewport(0, 0, data.width, data.height);
      gl.uniform2f(outSize, data.width, data.height);
    } else {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(data.frame));
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      postMessage({frame: data.frame}, [data.frame]);
    }
  };
}

Haroka.screen = {
  utf8: new TextDecoder('utf-8'),
  context: null,
  image: null,
  whole: false,          // the settings' whole-pixel scaling
  wholeWatched: false,   // the window's size is watched for it
  marksWatched: false,   // the marks' canvas follows the game's size
  // For the benchmark: when each frame was put on the canvas, and what composing it cost (ms).
  stats: {count: 0, passedOver: 0, shownAt: new Float64Array(kStatFrames), composeMs: new Float64Array(kStatFrames)},

  sharp: false,          // the sharp canvas shows the frames
  painter: null,         // the worker that draws the sharp canvas (null: not started; false: it has no WebGL)
  painterReady: false,   // it has its WebGL program
  spare: [],             // frame-sized buffers the painter has given back, for the next frames
  behind: false,         // a frame came while the painter held every buffer: the latest is drawn next
  frame: null,           // the last frame's pixels, drawn again when the size changes
  stale: false,          // the page's canvas, under the sharp one, does not hold the last frame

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
  // multiple of the frame's; square pixels (none) at a whole multiple, with whole-pixel scaling,
  // or until the painter is ready (for good where it has no WebGL).
  fitSharp() {
    const view = Haroka.element('sharp');
    const box = this.pictureBox();
    const ratio = devicePixelRatio || 1;
    const scale = box.width * ratio / 640;
    const whole = Math.abs(scale - Math.round(scale)) < 0.005;
    if (this.whole || whole || box.width <= 0 || scale <= 1 || !this.painterUp(view)) {
      this.sharp = false;
      view.hidden = true;
      this.shownFrame().classList.remove('behind');
      return;
    }
    // Whole screen pixels, so that the browser puts the canvas on the screen as it is.
    const stage = Haroka.element('stage').getBoundingClientRect();
    const x0 = Math.round((stage.left + box.left) * ratio), y0 = Math.round((stage.top + box.top) * ratio);
    const x1 = Math.round((stage.left + box.left + box.width) * ratio), y1 = Math.round((stage.top + box.top + box.height) * ratio);
    this.painter.postMessage({width: x1 - x0, height: y1 - y0});
    Object.assign(view.style, {left: (x0 / ratio - stage.left) + 'px', top: (y0 / ratio - stage.top) + 'px',
                               width: ((x1 - x0) / ratio) + 'px', height: ((y1 - y0) / ratio) + 'px'});
    this.sharp = true;
    view.hidden = false;
    Haroka.element('screen').classList.add('behind');
    if (this.frame) this.drawSharp(this.frame);
  },

  // Whether the painter is ready; the first call starts it, handing it the sharp canvas, and
  // it says once whether it has WebGL (then the picture is fitted again).
  painterUp(view) {
    if (this.painter === null) {
      if (!view.transferControlToOffscreen || typeof Worker === 'undefined') {
        this.painter = false;
        return false;
      }
      const source = URL.createObjectURL(new Blob(['(' + paint.toString() + ')();'], {type: 'text/javascript'}));
      this.painter = new Worker(source);
      URL.revokeObjectURL(source);
      this.spare = Array.from({length: kPainterBuffers}, () => new ArrayBuffer(640 * 480 * 4));
      this.painter.onmessage = ({data}) => this.painterSaid(data);
      const canvas = view.transferControlToOffscreen();
      this.painter.postMessage({canvas}, [canvas]);
    }
    return this.painterReady;
  },

  painterSaid(data) {
    if ('ready' in data) {
      this.painterReady = data.ready;
      if (!data.ready) {
        this.painter.terminate();
        this.painter = false;
      }
      this.fitSharp();
      return;
    }
    this.spare.push(data.frame);
    if (this.behind && this.sharp) this.drawSharp(this.frame);
  },

  // The page's canvas as the last frame (for a test that reads it, or the sharp canvas gone):
  // while the sharp canvas shows the frames, the one beneath is left unseen and unwritten, a
  // copy a frame the slow phone's thread saves.
  shownFrame() {
    if (this.stale) this.context.putImageData(this.image, 0, 0);
    this.stale = false;
    return Haroka.element('screen');
  },

  // A copy of the frame to the painter, in a buffer it gave back; with none back yet, the
  // frame is passed over and the latest one goes when a buffer comes back. A frame kept from
  // before the game's memory grew is gone (its view is empty): the next one is drawn.
  drawSharp(pixels) {
    if (pixels.byteLength !== 640 * 480 * 4) return;
    const buffer = this.spare.pop();
    this.behind = !buffer;
    if (!buffer) {
      ++this.stats.passedOver;
      return;
    }
    new Uint8Array(buffer).set(pixels);
    this.painter.postMessage({frame: buffer}, [buffer]);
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
    this.frame = pixels;
    if (this.sharp) {
      this.drawSharp(pixels);  // the canvas beneath, unseen, takes the frame when asked (shownFrame)
      this.stale = true;
    } else {
      this.context.putImageData(this.image, 0, 0);
      this.stale = false;
    }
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
