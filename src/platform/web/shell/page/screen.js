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
// share of each, so an edge is at most one screen pixel wide and a line keeps its width. A frame
// costs the page's thread one copy to the graphics processor. Without WebGL the pixels stay
// square.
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

  sharp: null,           // the sharp canvas's WebGL context while the picture is shown sharp, else null
  gl: null,              // that context once made (null: none; false: the browser has none)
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
      this.shownFrame().classList.remove('behind');
      return;
    }
    const gl = scale > 1 ? this.makeGl(view) : null;
    if (!gl) {
      this.sharp = null;
      view.hidden = true;
      this.shownFrame().classList.remove('behind');
      return;
    }
    // Whole screen pixels, so that the browser puts the canvas on the screen as it is.
    const stage = Haroka.element('stage').getBoundingClientRect();
    const x0 = Math.round((stage.left + box.left) * ratio), y0 = Math.round((stage.top + box.top) * ratio);
    const x1 = Math.round((stage.left + box.left + box.width) * ratio), y1 = Math.round((stage.top + box.top + box.height) * ratio);
    if (view.width !== x1 - x0 || view.height !== y1 - y0) {
      view.width = x1 - x0;
      view.height = y1 - y0;
    }
    Object.assign(view.style, {left: (x0 / ratio - stage.left) + 'px', top: (y0 / ratio - stage.top) + 'px',
                               width: (view.width / ratio) + 'px', height: (view.height / ratio) + 'px'});
    gl.viewport(0, 0, view.width, view.height);
    gl.uniform2f(gl.getUniformLocation(gl.program, 'outSize'), view.width, view.height);
    this.sharp = gl;
    view.hidden = false;
    Haroka.element('screen').classList.add('behind');
    if (this.frame) this.drawSharp(this.frame);
  },

  // The sharp canvas's WebGL context with its program and the frame's texture, or null.
  makeGl(view) {
    if (this.gl !== null) return this.gl || null;
    const gl = view.getContext('webgl', {alpha: false, antialias: false, depth: false, stencil: false});
    this.gl = false;
    if (!gl) return null;
    const shader = (kind, text) => {
      const made = gl.createShader(kind);
      gl.shaderSource(made, text);
      gl.compileShader(made);
      return made;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec2 corner; void main() { gl_Position = vec4(corner, 0.0, 1.0); }'));
    // Each screen pixel: its span in the frame, the frame pixel it starts in and the share past
    // that pixel's edge, by rows and by columns; the (up to) four frame pixels mixed by those.
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `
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
        vec2 a = (first + 0.5) / kFrame;
        vec2 b = (min(first + 1.0, kFrame - 1.0) + 0.5) / kFrame;
        vec4 top = mix(texture2D(frame, a), texture2D(frame, vec2(b.x, a.y)), share.x);
        vec4 bottom = mix(texture2D(frame, vec2(a.x, b.y)), texture2D(frame, b), share.x);
        gl_FragColor = vec4(mix(top, bottom, share.y).rgb, 1.0);
      }`));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    gl.useProgram(program);
    gl.program = program;
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                                 [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 640, 480, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    this.gl = gl;
    return gl;
  },

  // The page's canvas as the last frame (for a test that reads it, or the sharp canvas gone):
  // while the sharp canvas shows the frames, the one beneath is left unseen and unwritten, a
  // copy a frame the slow phone's thread saves.
  shownFrame() {
    if (this.stale) this.context.putImageData(this.image, 0, 0);
    this.stale = false;
    return Haroka.element('screen');
  },

  drawSharp(pixels) {
    const gl = this.sharp;
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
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
