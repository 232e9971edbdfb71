// Ozzel Fiesta's browser layer: what the WebAssembly game asks of the page (canvas 2D
// drawing, fonts, pointer, Web Audio, music, localStorage, fetch, visibility). The C++
// side calls these through EM_JS stubs (platform/web/*.cpp); nothing here knows the game.
'use strict';

const OZ = {
  // ---- Canvases: 0 is the page's; others are offscreen (layers, pictures, scratch) ----
  canvases: [null],
  free: [],
  c: null, // the context drawn on now
  pathBuf: null,

  init(canvas) {
    OZ.canvases[0] = { canvas, ctx: canvas.getContext('2d', { alpha: false }) };
    OZ.c = OZ.canvases[0].ctx;
    OZ.scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
    OZ.scratch.canvas.width = OZ.scratch.canvas.height = 1;
  },
  // Offscreen canvases come and go with every layer of every frame: they are kept for
  // reuse, by size, rather than made anew.
  pool: new Map(),
  pooled: 0,
  made: 0, // offscreen canvases asked for (pictures made, layers), for the benchmark
  newCanvas(w, h) {
    ++OZ.made;
    // Sizes rounded up, so layers of moving content find one that fits.
    w = Math.max(64, Math.ceil(w / 64) * 64);
    h = Math.max(64, Math.ceil(h / 64) * 64);
    const key = w + 'x' + h;
    const spare = OZ.pool.get(key);
    let entry;
    if (spare && spare.length) {
      entry = spare.pop();
      --OZ.pooled;
      if (entry.ctx.reset) entry.ctx.reset();
      else entry.canvas.width = w;
    } else {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      entry = { canvas, ctx: canvas.getContext('2d'), key };
    }
    const id = OZ.free.length ? OZ.free.pop() : OZ.canvases.length;
    OZ.canvases[id] = entry;
    return id;
  },
  freeCanvas(id) {
    const entry = OZ.canvases[id];
    if (id <= 0 || !entry) return;
    OZ.canvases[id] = null;
    OZ.free.push(id);
    if (OZ.pooled < 64) {
      if (!OZ.pool.has(entry.key)) OZ.pool.set(entry.key, []);
      OZ.pool.get(entry.key).push(entry);
      ++OZ.pooled;
    }
  },
  target(id) {
    OZ.c = OZ.canvases[id].ctx;
  },

  // Sizes the page's canvas to its box at the device's pixel density; returns w * 65536 + h.
  frameSize() {
    const cv = OZ.canvases[0].canvas;
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(cv.clientWidth * dpr));
    const h = Math.max(1, Math.round(cv.clientHeight * dpr));
    if (cv.width !== w || cv.height !== h) {
      cv.width = w;
      cv.height = h;
    }
    return w * 65536 + h;
  },
  clear(id, r, g, b, a) {
    const ctx = OZ.canvases[id].ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = 'copy';
    ctx.fillStyle = OZ.rgba(r, g, b, a);
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    ctx.restore();
  },

  rgba(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) +
      ',' + Math.max(0, Math.min(1, a)) + ')';
  },

  // Path commands as doubles: 0 move x y, 1 line x y, 2 quad cx cy x y, 3 cubic (6),
  // 4 close, 5 arc cx cy r a0 a1 anticlockwise.
  replay(target, f, p, n) {
    const end = p + n;
    while (p < end) {
      switch (f[p]) {
        case 0: target.moveTo(f[p + 1], f[p + 2]); p += 3; break;
        case 1: target.lineTo(f[p + 1], f[p + 2]); p += 3; break;
        case 2: target.quadraticCurveTo(f[p + 1], f[p + 2], f[p + 3], f[p + 4]); p += 5; break;
        case 3: target.bezierCurveTo(f[p + 1], f[p + 2], f[p + 3], f[p + 4], f[p + 5], f[p + 6]); p += 7; break;
        case 4: target.closePath(); p += 1; break;
        case 5: target.arc(f[p + 1], f[p + 2], f[p + 3], f[p + 4], f[p + 5], f[p + 6] !== 0); p += 7; break;
        default: return;
      }
    }
  },

  // A paint packed by the C++ side: kind (1 solid, 2 linear, 3 radial), then
  // solid: r g b a; gradients: geometry (4 or 5), matrix (6), stop count, stops (offset r g b a).
  // Returns [style, matrix or null].
  paint(f, p, opacity) {
    const kind = f[p];
    if (kind === 1) return [OZ.rgba(f[p + 1], f[p + 2], f[p + 3], f[p + 4] * opacity), null];
    const ctx = OZ.c;
    let g, q;
    if (kind === 2) {
      g = ctx.createLinearGradient(f[p + 1], f[p + 2], f[p + 3], f[p + 4]);
      q = p + 5;
    } else {
      // Canvas needs the focus inside the circle; SVG's rule clamps it there too.
      let fx = f[p + 1], fy = f[p + 2];
      const cx = f[p + 3], cy = f[p + 4], r = f[p + 5];
      const dx = fx - cx, dy = fy - cy, d = Math.hypot(dx, dy);
      if (d > r * 0.999 && d > 0) {
        fx = cx + dx * r * 0.999 / d;
        fy = cy + dy * r * 0.999 / d;
      }
      g = ctx.createRadialGradient(fx, fy, 0, cx, cy, Math.max(0, r));
      q = p + 6;
    }
    const m = [f[q], f[q + 1], f[q + 2], f[q + 3], f[q + 4], f[q + 5]];
    const count = f[q + 6];
    q += 7;
    if (count === 0) g.addColorStop(0, 'rgba(0,0,0,0)');
    let last = 0;
    for (let i = 0; i < count; ++i, q += 5) {
      const off = Math.max(last, Math.min(1, Math.max(0, f[q])));
      last = off;
      g.addColorStop(off, OZ.rgba(f[q + 1], f[q + 2], f[q + 3], f[q + 4] * opacity));
    }
    const identity = m[0] === 1 && m[1] === 0 && m[2] === 0 && m[3] === 1 && m[4] === 0 && m[5] === 0;
    return [g, identity ? null : m];
  },

  // The current path is kept in the context: fill and stroke paint it as it is.
  fill(ptr, n, opacity, evenOdd) {
    const f = Module.HEAPF64, p = ptr >> 3;
    const [style, m] = OZ.paint(f, p, opacity);
    const ctx = OZ.c;
    if (m) {
      ctx.save();
      ctx.transform(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    ctx.fillStyle = style;
    ctx.fill(evenOdd ? 'evenodd' : 'nonzero');
    if (m) ctx.restore();
  },
  stroke(ptr, opacity, width, cap, join, miter) {
    const f = Module.HEAPF64, p = ptr >> 3;
    const [style, m] = OZ.paint(f, p, opacity);
    const ctx = OZ.c;
    ctx.lineWidth = width;
    ctx.lineCap = ['butt', 'round', 'square'][cap];
    ctx.lineJoin = ['miter', 'round', 'bevel'][join];
    ctx.miterLimit = miter;
    if (m) {
      // Under the gradient's matrix the pen would be drawn through it too: keep the pen's
      // width as it is measured without it (exact for uniform scales).
      ctx.save();
      ctx.transform(m[0], m[1], m[2], m[3], m[4], m[5]);
      const s = Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2])) || 1;
      ctx.lineWidth = width / s;
    }
    ctx.strokeStyle = style;
    ctx.stroke();
    if (m) ctx.restore();
  },

  // ---- Pictures: a raster's premultiplied BGRA pixels as a canvas, kept by raster id ----
  pictures: new Map(),
  picture(id, version, w, h, ptr, stride) {
    const video = OZ.videos.get(id);
    if (video) return OZ.videoFrame(video, w, h);
    let e = OZ.pictures.get(id);
    if (e && e.version === version) return e.canvas;
    if (!e || e.canvas.width !== w || e.canvas.height !== h) {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      e = { canvas, ctx: canvas.getContext('2d'), version: 0 };
      OZ.pictures.set(id, e);
    }
    const img = e.ctx.createImageData(w, h);
    const d = img.data, src = Module.HEAPU8;
    for (let y = 0; y < h; ++y) {
      let s = ptr + y * stride, o = y * w * 4;
      for (let x = 0; x < w; ++x, s += 4, o += 4) {
        const a = src[s + 3];
        if (a === 0) continue;
        const k = 255 / a;
        d[o] = Math.min(255, src[s + 2] * k + 0.5);
        d[o + 1] = Math.min(255, src[s + 1] * k + 0.5);
        d[o + 2] = Math.min(255, src[s] * k + 0.5);
        d[o + 3] = a;
      }
    }
    e.ctx.putImageData(img, 0, 0);
    e.version = version;
    return e.canvas;
  },
  forgetPicture(id) {
    OZ.pictures.delete(id);
  },
  // The w x h top-left pixels of a canvas into premultiplied BGRA at ptr (stride w * 4).
  readPixels(id, w, h, ptr) {
    const d = OZ.canvases[id].ctx.getImageData(0, 0, w, h).data;
    const dst = Module.HEAPU8;
    for (let i = 0, o = ptr; i < d.length; i += 4, o += 4) {
      const a = d[i + 3];
      dst[o] = (d[i + 2] * a + 127) / 255;
      dst[o + 1] = (d[i + 1] * a + 127) / 255;
      dst[o + 2] = (d[i] * a + 127) / 255;
      dst[o + 3] = a;
    }
  },
  writePixels(id, w, h, ptr) {
    const ctx = OZ.canvases[id].ctx;
    const img = ctx.createImageData(w, h);
    const d = img.data, src = Module.HEAPU8;
    for (let i = 0, s = ptr; i < d.length; i += 4, s += 4) {
      const a = src[s + 3];
      if (a === 0) continue;
      const k = 255 / a;
      d[i] = Math.min(255, src[s + 2] * k + 0.5);
      d[i + 1] = Math.min(255, src[s + 1] * k + 0.5);
      d[i + 2] = Math.min(255, src[s] * k + 0.5);
      d[i + 3] = a;
    }
    ctx.putImageData(img, 0, 0);
  },

  // ---- Colour changes: SVG colour-matrix filters, one per distinct matrix ----
  filters: new Map(),
  colourFilter(m) {
    const values = Array.from(m, (v) => +v.toFixed(6)).join(' ');
    let id = OZ.filters.get(values);
    if (!id) {
      id = 'ozf' + OZ.filters.size;
      if (!OZ.filterDefs) {
        const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        svg.setAttribute('width', '0');
        svg.setAttribute('height', '0');
        svg.style.position = 'absolute';
        OZ.filterDefs = svg;
        document.body.appendChild(svg);
      }
      const ns = 'http://www.w3.org/2000/svg';
      const f = document.createElementNS(ns, 'filter');
      f.setAttribute('id', id);
      f.setAttribute('color-interpolation-filters', 'sRGB');
      const cm = document.createElementNS(ns, 'feColorMatrix');
      cm.setAttribute('type', 'matrix');
      cm.setAttribute('values', values);
      f.appendChild(cm);
      OZ.filterDefs.appendChild(f);
      OZ.filters.set(values, id);
    }
    return 'url(#' + id + ')';
  },

  // ---- Text ----
  fontReady: false,
  font(size, bold, family) {
    return (bold ? 'bold ' : '') + size + 'px "' + family + '", "Ozzel CJK", sans-serif';
  },
  // [advance, font ascent, font descent, ink ascent, ink descent, ink left, ink right]
  measure(text, size, bold, family, out) {
    const ctx = OZ.scratch;
    ctx.font = OZ.font(size, bold, family);
    const m = ctx.measureText(text);
    const f = Module.HEAPF64, p = out >> 3;
    f[p] = m.width;
    f[p + 1] = m.fontBoundingBoxAscent;
    f[p + 2] = m.fontBoundingBoxDescent;
    f[p + 3] = m.actualBoundingBoxAscent;
    f[p + 4] = m.actualBoundingBoxDescent;
    f[p + 5] = m.actualBoundingBoxLeft;
    f[p + 6] = m.actualBoundingBoxRight;
  },
  // One line at (x, baseline y) in the current transform: the outline under the fill.
  text(text, x, y, size, bold, family, r, g, b, a, ow, or, og, ob, oa) {
    const ctx = OZ.c;
    ctx.font = OZ.font(size, bold, family);
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    if (ow > 0 && oa > 0) {
      ctx.lineWidth = 2 * ow;
      ctx.lineJoin = 'round';
      ctx.lineCap = 'round';
      ctx.strokeStyle = OZ.rgba(or, og, ob, oa);
      ctx.strokeText(text, x, y);
    }
    ctx.fillStyle = OZ.rgba(r, g, b, a);
    ctx.fillText(text, x, y);
  },

  // ---- Hit tests on real outlines: Path2D objects made once per measured shape ----
  paths: [null],
  makePath(ptr, n) {
    const p = new Path2D();
    OZ.replay(p, Module.HEAPF64, ptr >> 3, n);
    OZ.paths.push(p);
    return OZ.paths.length - 1;
  },
  freePath(id) {
    OZ.paths[id] = null;
    while (OZ.paths.length > 1 && OZ.paths[OZ.paths.length - 1] === null) OZ.paths.pop();
  },
  hit(id, a, b, c, d, e, f, x, y, evenOdd, testFill, width, cap, join, miter) {
    const ctx = OZ.scratch, p = OZ.paths[id];
    ctx.setTransform(a, b, c, d, e, f);
    let hit = testFill && ctx.isPointInPath(p, x, y, evenOdd ? 'evenodd' : 'nonzero');
    if (!hit && width > 0) {
      ctx.lineWidth = width;
      ctx.lineCap = ['butt', 'round', 'square'][cap];
      ctx.lineJoin = ['miter', 'round', 'bevel'][join];
      ctx.miterLimit = miter;
      hit = ctx.isPointInStroke(p, x, y);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    return hit ? 1 : 0;
  },

  // ---- Sound: effects through Web Audio, music through an audio element ----
  audio: null,
  sounds: new Map(), // name -> AudioBuffer, or a promise while loading
  channels: [],
  music: null,
  unlock() {
    if (!OZ.audio) {
      try {
        OZ.audio = new (window.AudioContext || window.webkitAudioContext)();
      } catch (e) {
        OZ.audio = null;
      }
    }
    if (OZ.audio && OZ.audio.state === 'suspended') OZ.audio.resume();
    if (OZ.music && OZ.music.paused && OZ.music.dataset.wanted === '1') OZ.music.play().catch(() => {});
  },
  loadSound(name) {
    if (OZ.sounds.has(name) || !OZ.audio) return;
    const loading = fetch('sounds/' + encodeURIComponent(name) + '.wav')
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.status)))
      .then((b) => OZ.audio.decodeAudioData(b))
      .then((buf) => {
        OZ.sounds.set(name, buf);
        return buf;
      })
      .catch(() => {
        OZ.sounds.set(name, false);
        return false;
      });
    OZ.sounds.set(name, loading);
  },
  played: 0, // effects started, for tests
  // Returns the effect's channel, or -1 when nothing plays (before the first gesture, or
  // an unknown name). An effect still loading plays when it arrives, unless it comes late.
  playSound(name, volume) {
    if (!OZ.audio || OZ.audio.state !== 'running') return -1;
    let buf = OZ.sounds.get(name);
    if (buf === undefined) {
      OZ.loadSound(name);
      buf = OZ.sounds.get(name);
    }
    if (buf === false) return -1;
    const gain = OZ.audio.createGain();
    gain.gain.value = volume;
    gain.connect(OZ.audio.destination);
    let ch = OZ.channels.findIndex((c) => !c);
    if (ch < 0) ch = OZ.channels.push(null) - 1;
    OZ.channels[ch] = gain;
    const asked = OZ.audio.currentTime;
    const start = (b) => {
      if (!b || OZ.audio.currentTime - asked > 0.25) {
        if (OZ.channels[ch] === gain) OZ.channels[ch] = null;
        return;
      }
      const src = OZ.audio.createBufferSource();
      src.buffer = b;
      src.connect(gain);
      src.onended = () => {
        if (OZ.channels[ch] === gain) OZ.channels[ch] = null;
      };
      src.start();
      ++OZ.played;
    };
    if (buf instanceof Promise) buf.then(start);
    else start(buf);
    return ch;
  },
  channelVolume(ch, volume) {
    if (OZ.channels[ch]) OZ.channels[ch].gain.value = volume;
  },
  playMusic(file, loops, volume) {
    OZ.stopMusic();
    const el = new Audio('music/' + file.split('/').map(encodeURIComponent).join('/'));
    el.loop = loops !== 1;
    el.volume = Math.max(0, Math.min(1, volume));
    el.dataset.wanted = '1';
    OZ.music = el;
    el.play().catch(() => {}); // before the first gesture: started by unlock()
    return 1;
  },
  hidden(hidden) {
    if (OZ.audio) {
      if (hidden) OZ.audio.suspend();
      else if (OZ.audio.state === 'suspended') OZ.audio.resume();
    }
    if (OZ.music && OZ.music.dataset.wanted === '1') {
      if (hidden) OZ.music.pause();
      else OZ.music.play().catch(() => {});
    }
  },
  musicVolume(volume) {
    if (OZ.music) OZ.music.volume = Math.max(0, Math.min(1, volume));
  },
  stopMusic() {
    if (OZ.music) {
      OZ.music.dataset.wanted = '0';
      OZ.music.pause();
      OZ.music = null;
    }
  },

  // ---- Tutorial videos: a <video> element per player, keyed by its picture's raster id ----
  videos: new Map(),
  videoPlay(id, url, restart) {
    let v = OZ.videos.get(id);
    if (!v) {
      const el = document.createElement('video');
      el.muted = true;
      el.loop = true;
      el.playsInline = true;
      el.preload = 'auto';
      v = { el, canvas: null, ctx: null, loops: 0, last: 0, failed: false, drawn: -1 };
      el.addEventListener('error', () => { v.failed = true; });
      OZ.videos.set(id, v);
    }
    if (!restart || !v.el.src) {
      v.el.src = url;
      v.failed = false;
      v.drawn = -1;
    } else {
      v.el.currentTime = 0;
    }
    v.loops = 0;
    v.last = 0;
    v.el.play().catch(() => {}); // muted: allowed without a gesture
  },
  videoStop(id) {
    const v = OZ.videos.get(id);
    if (!v) return;
    v.el.pause();
    v.el.removeAttribute('src');
    v.el.load();
    OZ.videos.delete(id);
  },
  videoRun(id, on) {
    const v = OZ.videos.get(id);
    if (!v) return;
    if (on) v.el.play().catch(() => {});
    else v.el.pause();
  },
  // -1: cannot be played; 0: no frame yet; else 1 + the rounds completed.
  videoPoll(id) {
    const v = OZ.videos.get(id);
    if (!v || v.failed) return -1;
    const el = v.el;
    if (el.readyState < 2) return 0;
    // A looping element starts again on its own: a time going back is a completion.
    if (el.currentTime + 0.1 < v.last) ++v.loops;
    v.last = el.currentTime;
    return 1 + v.loops;
  },
  // The element's current frame in a canvas of the picture's size.
  videoFrame(v, w, h) {
    if (!v.canvas || v.canvas.width !== w || v.canvas.height !== h) {
      v.canvas = document.createElement('canvas');
      v.canvas.width = w;
      v.canvas.height = h;
      v.ctx = v.canvas.getContext('2d');
      v.drawn = -1;
    }
    const el = v.el;
    if (el.readyState >= 2 && el.currentTime !== v.drawn) {
      v.ctx.drawImage(el, 0, 0, w, h);
      v.drawn = el.currentTime;
    }
    return v.canvas;
  },

  // ---- The score server: GET through fetch, completions handed to the game's poll ----
  fetch(id, url) {
    if (OZ.fast) return OZ.fetchNow(id, url);
    fetch(url, { credentials: 'same-origin', cache: 'no-store' })
      .then((r) => r.arrayBuffer().then((b) => [r.status, new Uint8Array(b)]))
      .then(([status, bytes]) => OZ.done(id, status, 0, bytes))
      .catch((e) => OZ.done(id, 0, 1, new TextEncoder().encode(String(e && e.message || e))));
  },
  // Test runs (?fast=1) wait for the answer, as the headless runner does, so the answer
  // reaches the game at the same tick as there.
  fetchNow(id, url) {
    const xhr = new XMLHttpRequest();
    try {
      xhr.open('GET', url, false);
      xhr.send(null);
      OZ.done(id, xhr.status, 0, new TextEncoder().encode(xhr.responseText));
    } catch (e) {
      OZ.done(id, 0, 1, new TextEncoder().encode(String(e && e.message || e)));
    }
  },
  done(id, status, networkError, bytes) {
    const ptr = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, ptr);
    Module._oz_fetch_done(id, status, networkError, ptr, bytes.length);
    Module._free(ptr);
  },

  // ---- The local save ----
  storeGet(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  },
  storeSet(key, value) {
    try {
      window.localStorage.setItem(key, value);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // ---- Text input: a hidden <input> holds the keyboard while a field of the game has
  // the focus; what is typed or pasted in it goes to the game and is cleared ----
  typing: null,
  typingWanted: false,
  textInput(on) {
    OZ.typingWanted = on;
    if (!OZ.typing) return;
    if (on) OZ.typing.focus({ preventScroll: true });
    else OZ.typing.blur();
  },
  typed(text) {
    if (!text) return;
    const bytes = new TextEncoder().encode(text);
    const p = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, p);
    Module.HEAPU8[p + bytes.length] = 0;
    Module._oz_text(p);
    Module._free(p);
  },

  // The autoplay's account for a test run, set by the test harness before the page loads
  // (window.ozAutoplayAccount = { name, password }), taken once.
  takeAutoplayAccount() {
    const a = window.ozAutoplayAccount;
    delete window.ozAutoplayAccount;
    return a && typeof a.name === 'string' && typeof a.password === 'string' ? a : null;
  },

  // Where a view of that name shows, in CSS pixels of the page: [x, y, w, h], or null.
  where(name) {
    const s = Module.ccall('oz_where', 'string', ['string'], [name]);
    if (!s) return null;
    const cv = OZ.canvases[0].canvas, r = cv.getBoundingClientRect();
    const kx = r.width / cv.width, ky = r.height / cv.height;
    const [x, y, w, h] = JSON.parse(s);
    return [r.left + x * kx, r.top + y * ky, w * kx, h * ky];
  },

  // ---- The event log, for tests (?events=1) ----
  events() {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/events.jsonl'));
    } catch (e) {
      return '';
    }
  },
};
window.OZ = OZ;
