// SPDX-License-Identifier: MIT
// program.js - the program's side of the page: the module with its timers and the frame's canvas,
// in a worker of its own (program_worker.js) or, where a browser cannot hand a canvas to a worker,
// on the page's thread. It talks to the page (page.js) by messages only. A journal replayed here
// takes the canvas while the program waits, its timers held, and gives it back at the end.
/* global importScripts, ZelvikModule */
'use strict';

// port: postMessage and onmessage to the page. On the page's thread: canvas, the client canvas (a
// worker gets it in the load message), and loadScript(url), a promise of a script loaded there.
self.ZelvikProgram = function ZelvikProgram(port, canvas, loadScript) {
  let Z = null, app = 0, ended = false, timer = 0, blitPending = false;
  let frameContext = null, image = null, checkCanvas = false, ratio = 1, canvasSide = 0;
  // While a journal plays: { entry, origin (the page's clock at its time 0), played (ms of it
  // played), told (when the page last heard how far) }. The program then gets no calls, and the
  // viewport it should know of waits in `viewportLater`.
  let replay = null, viewportLater = null;
  const post = (message, transfer) => port.postMessage(message, transfer || []);
  const frame = () => frameContext.canvas;

  // A fault inside the module (a trap, an abort) leaves it in no state to go on with.
  function guarded(fn) {
    try {
      return fn();
    } catch (error) {
      stop('Zelvik stopped after an internal error. Reload the page to start it again.', error);
      return undefined;
    }
  }

  function stop(sentence, error) {
    ended = true;
    clearTimeout(timer);
    post({ type: 'fatal', sentence, error: String(error && error.message ? error.message : error) });
  }

  function call(name, ...args) {
    if (!app || ended) return undefined;
    if (replay) {
      if (name === 'viewport') viewportLater = args;
      return undefined;
    }
    const result = guarded(() => Z['_zelvik_' + name](app, ...args));
    if (!ended) schedule();
    return result;
  }

  // The next tick on the clock; a hidden tab may run it late, and then it ticks once.
  function schedule() {
    clearTimeout(timer);
    timer = 0;
    if (!app || ended || replay) return;
    const next = Z._zelvik_next_due(app);
    if (next < 0) return;
    timer = setTimeout(pump, Math.max(0, next - performance.now()));
  }

  function pump() {
    timer = 0;
    if (!app || ended || replay) return;
    guarded(() => Z._zelvik_run_due(app));
    if (!ended) schedule();
  }

  const nextFrame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame : (fn) => setTimeout(fn, 16);

  // Whether a canvas of this size really holds pixels: one too large stays blank and reads back as
  // transparent, whatever was drawn.
  const canvasHolds = (context, width, height) => context.getImageData(width - 1, height - 1, 1, 1).data[3] === 255;
  const makeCanvas = (width, height) => (typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(width, height)
    : Object.assign(document.createElement('canvas'), { width, height }));
  // The longest side a canvas may have here (one pixel high, it costs nothing to try).
  function canvasSideLimit() {
    if (canvasSide) return canvasSide;
    canvasSide = 2048;
    for (const side of [65535, 32767, 16384, 8192, 4096]) {
      const context = makeCanvas(side, 1).getContext('2d', { alpha: false });
      context.fillRect(side - 1, 0, 1, 1);
      if (canvasHolds(context, side, 1)) return (canvasSide = side);
    }
    return canvasSide;
  }

  const host = {
    setCaption(text) { post({ type: 'caption', text }); },
    placePanel(left, top, width, height) { post({ type: 'panel', bounds: [left, top, width, height] }); },
    // The canvas holds the frame, one frame pixel on one device pixel; the rest of the client is black.
    frameSize(width, height) {
      const f = frame();
      if (f.width === width && f.height === height) return;
      f.width = width;
      f.height = height;
      image = null;
      checkCanvas = width > 0 && height > 0;
      post({ type: 'frameSize', width, height });
    },
    frameChanged() {
      if (blitPending) return;
      blitPending = true;
      nextFrame(() => {
        blitPending = false;
        if (!app || ended || replay) return;
        guarded(() => Z._zelvik_blit(app));
        // A canvas beyond what this browser can hold stays blank: the program then takes it as a
        // frame it cannot allocate.
        if (checkCanvas && !ended) {
          checkCanvas = false;
          if (!canvasHolds(frameContext, frame().width, frame().height)) call('canvas_refused', frame().width, frame().height);
        }
      });
    },
    // A rectangle of the module's RGBA image of the frame. Without threads the canvas gets the
    // module's memory itself; shared memory cannot be, so its rectangle is copied out first.
    putRect(heap, pointer, width, height, left, top, w, h) {
      if (!image || image.pointer !== pointer || image.buffer !== heap.buffer) {
        const shared = !(heap.buffer instanceof ArrayBuffer);
        const data = shared ? new ImageData(width, height)
          : new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
        image = { pointer, buffer: heap.buffer, data, shared };
      }
      if (image.shared) {
        const target = image.data.data;
        for (let y = top; y < top + h; ++y) {
          const from = pointer + (y * width + left) * 4;
          target.set(heap.subarray(from, from + w * 4), (y * width + left) * 4);
        }
      }
      frameContext.putImageData(image.data, 0, 0, left, top, w, h);
    },
    clearClient() { host.frameSize(0, 0); },
    close() {
      ended = true;
      clearTimeout(timer);
      post({ type: 'closed' });
    },
    showBox(kind, title, text) { post({ type: 'box', kind, title, text }); },
    openColorDialog(initial, customs) { post({ type: 'colour', initial, customs }); },
  };

  function start(message) {
    closeReplay();
    ended = false;
    const old = app;
    app = 0;
    image = null;
    ratio = message.ratio;
    app = guarded(() => Z._zelvik_new(message.width, message.height, ratio, message.threads, canvasSideLimit(), 0));
    if (old) guarded(() => Z._zelvik_delete(old));  // after: the new program never takes the old one's place
    if (!app) return;
    call('start', message.seed);
    if (!ended) post({ type: 'started' });
  }

  function setKeyName(which, name) {
    const bytes = Z.lengthBytesUTF8(name) + 1;
    const memory = Z._malloc(bytes) >>> 0;
    Z.stringToUTF8(name, memory, bytes);
    call('key_name', which, memory);
    Z._free(memory);
  }

  let ticksSent = 0;
  function statsEverySecond() {
    setInterval(() => {
      if (!app || ended) return;
      const ticks = Z._zelvik_ticks(app);
      post({ type: 'stats', ticks: ticks - ticksSent });
      ticksSent = ticks;
    }, 1000);
  }

  // The session's journal so far, also once the program has ended; null before any.
  function journal() {
    if (!app) return null;
    const bytes = guarded(() => {
      const pointer = Z._zelvik_journal(app) >>> 0;
      const copy = Z.HEAPU8.slice(pointer, pointer + Z._zelvik_reply_length(app));
      Z._zelvik_forget_reply(app);  // a long session's journal is megabytes
      return copy;
    });
    return bytes || null;
  }

  // ---------------------------------------------------------------- a journal played again
  const kMostPerFrame = 250;  // ms of a journal one display frame plays at most
  const verdict = () => JSON.parse(Z.UTF8ToString(Z._zelvik_replay_verdict(replay.entry) >>> 0));

  // A journal that cannot be replayed leaves a replay under way as it is; one that can takes its place.
  function openReplay(message) {
    const bytes = new Uint8Array(message.bytes);
    const entry = guarded(() => {
      const memory = Z._malloc(Math.max(1, bytes.length)) >>> 0;
      if (!memory) return 0;
      Z.HEAPU8.set(bytes, memory);
      const made = Z._zelvik_replay_new(memory, bytes.length, message.width, message.height, message.ratio,
        message.threads, canvasSideLimit()) >>> 0;
      Z._free(memory);
      return made;
    });
    if (entry === undefined) return;  // the module failed: stop() has told the page
    const reason = entry ? Z.UTF8ToString(Z._zelvik_replay_error(entry) >>> 0) : 'it does not fit into memory';
    if (reason) {
      if (entry) Z._zelvik_replay_delete(entry);
      post({ type: 'replayRefused', reason });
      return;
    }
    if (replay) guarded(() => Z._zelvik_replay_delete(replay.entry));
    clearTimeout(timer);
    timer = 0;
    image = null;
    replay = { entry, origin: performance.now(), played: 0, told: 0 };
    post({ type: 'replayStarted', verdict: verdict() });
    playReplay();
  }

  // Once a display frame: the journal up to the time that has passed since its start. A slow frame
  // or a hidden page holds the replay back rather than catching up all at once.
  function playReplay() {
    const r = replay;
    if (!r || r.done) return;
    const now = performance.now();
    let time = now - r.origin;
    if (time > r.played + kMostPerFrame) {
      r.origin += time - (r.played + kMostPerFrame);
      time = r.played + kMostPerFrame;
    }
    const more = guarded(() => Z._zelvik_replay_play(r.entry, time));
    if (more === undefined || replay !== r) return;
    const where = verdict();
    // A box of the session plays whole in one call: the replay goes on from the box's end.
    if (where.now > time) r.origin -= where.now - time;
    r.played = Math.max(time, where.now);
    if (!more) {
      r.done = true;
      post({ type: 'replayEnded', verdict: where });
      return;
    }
    if (now - r.told >= 250) {
      r.told = now;
      post({ type: 'replayProgress', verdict: where });
    }
    nextFrame(playReplay);
  }

  // The replay ends here; the program takes the canvas, the caption and the panel back and goes on.
  function closeReplay() {
    if (!replay) return null;
    const where = verdict();
    const entry = replay.entry;
    replay = null;
    image = null;
    guarded(() => Z._zelvik_replay_delete(entry));
    if (app && !ended) {
      if (viewportLater) call('viewport', ...viewportLater);
      viewportLater = null;
      call('show_again');
    }
    return where;
  }

  async function picture() {
    const f = frame();
    if (f.width === 0 || f.height === 0) return null;
    return f.convertToBlob ? f.convertToBlob({ type: 'image/png' }) : new Promise((resolve) => f.toBlob(resolve, 'image/png'));
  }

  function handle(message) {
    switch (message.type) {
    case 'start': start(message); return;
    case 'call': call(message.name, ...message.args); return;
    case 'key': if (call('key', message.code, message.shift) === 1) post({ type: 'openMenu' }); return;
    case 'keyName': if (app && !ended) setKeyName(message.which, message.name); return;
    case 'menuOpen': {  // id 0: the top level
      const json = app && !ended ? call('menu_open', message.id || Z._zelvik_menu_root(app)) : undefined;
      post({ type: 'menuLevel', token: message.token, items: json === undefined ? null : JSON.parse(Z.UTF8ToString(json >>> 0)) });
      return;
    }
    case 'picture':
      picture().then((blob) => post({ type: 'picture', token: message.token, blob, width: frame().width, height: frame().height }));
      return;
    case 'journal': {
      const bytes = journal();
      post({ type: 'journal', token: message.token, bytes }, bytes ? [bytes.buffer] : []);
      return;
    }
    case 'replay': openReplay(message); return;
    case 'replayStop': post({ type: 'replayClosed', verdict: closeReplay() }); return;
    case 'stats': statsEverySecond(); return;
    case 'ping': post({ type: 'pong', token: message.token }); return;  // everything before it is done
    default: break;
    }
  }

  function loadModule(script) {
    if (typeof importScripts !== 'function') return loadScript(script);
    importScripts(script);
    return Promise.resolve();
  }

  // A worker of the module's that fails to load throws where no call of ours can catch it.
  if (typeof importScripts === 'function') {
    self.addEventListener('error', (event) => {
      if (Z) return;
      event.preventDefault();
      stop('Zelvik could not load its program. Check the connection and reload the page.', event.message);
    });
  }

  // The first message names the module's build and brings the canvas (in a worker).
  const queued = [];
  port.onmessage = (event) => {
    const message = event.data;
    if (message.type !== 'load') {
      if (Z) handle(message);
      else queued.push(message);
      return;
    }
    frameContext = (message.canvas || canvas).getContext('2d', { alpha: false });
    const limit = new Promise((resolve, reject) => setTimeout(() => reject(new Error('the module did not start')), 20000));
    Promise.race([loadModule(message.script).then(() => ZelvikModule({ zelvikHost: host, mainScriptUrlOrBlob: message.script,
      onAbort: (what) => { throw new Error(String(what)); } })), limit])
      .then((module) => {
        Z = module;
        self.zelvikProgram = { module: () => Z, host: () => app };
        post({ type: 'loaded' });
        for (const waiting of queued.splice(0)) handle(waiting);
      })
      .catch((error) => stop('Zelvik could not load its program. Check the connection and reload the page.', error));
  };
};
