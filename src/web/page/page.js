// SPDX-License-Identifier: MIT
// page.js - the page's side of the web host: DOM events to the program, and what it asks back.
//
// The viewport is the desktop and the framed panel #window is the program's window. Every call
// into the module goes through call(), which then schedules the next timer tick afresh.
import { keyCodes, layoutKeys, modifiers, buttons, ssDouble } from './key_codes.js';
import { fontFamily, textAdvance, drawText, colourCss } from './menu_font.js';
import { createPopupMenu } from './popup_menu.js';
import { createBoxes } from './boxes.js';
import { setUpPictureTools } from './picture_tools.js';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const win = $('window'), caption = $('caption'), client = $('client'), frame = $('frame');
const frameContext = frame.getContext('2d', { alpha: false });
const ratio = () => window.devicePixelRatio || 1;
const viewport = () => [document.documentElement.clientWidth, document.documentElement.clientHeight];

let Z = null;     // the module
let app = 0;      // the host in the module
let ended = false;
let seed = 0;
let timer = 0, blitPending = false;
let image = null;  // the ImageData over the module's image of the frame
const threads = (typeof SharedArrayBuffer === 'function' && self.crossOriginIsolated) ? Number(new URLSearchParams(location.search).get('threads') || Math.min(navigator.hardwareConcurrency || 1, 8)) : 1;

function guarded(fn) {
  try {
    return fn();
  } catch (error) {
    // A fault of the page itself: shown like the program's own errors, and the page goes on.
    boxes.show('error', 'Zelvik', String(error && error.message ? error.message : error));
    return undefined;
  }
}

function call(name, ...args) {
  if (!app || ended) return undefined;
  const result = guarded(() => Z['_zelvik_' + name](app, ...args));
  if (!ended) schedule();
  return result;
}

// The next tick on the page's clock; a hidden tab may run it late, and then it ticks once.
function schedule() {
  clearTimeout(timer);
  timer = 0;
  if (!app || ended) return;
  const next = Z._zelvik_next_due(app);
  if (next < 0) return;
  timer = setTimeout(pump, Math.max(0, next - performance.now()));
}

function pump() {
  timer = 0;
  if (!app || ended) return;
  guarded(() => Z._zelvik_run_due(app));
  if (!ended) schedule();
}

const focusPanel = () => { if (!ended && !boxes.isOpen() && !menu.isOpen()) win.focus(); };

const menu = createPopupMenu($('menus'), {
  call,
  text: (pointer) => Z.UTF8ToString(pointer),
  rootId: () => Z._zelvik_menu_root(app),
  ratio,
  onClosed: focusPanel,
});

const boxes = createBoxes({
  opening: () => menu.close(),
  answered: (colour) => call('color_answer', colour),
  idle: focusPanel,
});

const tools = setUpPictureTools({
  frame,
  seed: () => seed,
  running: () => app && !ended,
  error: (text) => boxes.show('error', 'Zelvik', text),
  done: focusPanel,
});

// ---------------------------------------------------------------- what the program asks of the page
const host = {
  setCaption(text) {
    caption.textContent = text;
    document.title = text;
  },
  placePanel(left, top, width, height) {
    win.style.left = left + 'px';
    win.style.top = top + 'px';
    win.style.width = width + 'px';
    win.style.height = height + 'px';
    client.style.width = Math.max(0, width - 8) + 'px';
    client.style.height = Math.max(0, height - 27) + 'px';
  },
  // The canvas holds the frame, one frame pixel on one device pixel; the rest of the client is black.
  frameSize(width, height) {
    if (frame.width === width && frame.height === height) return;
    frame.width = width;
    frame.height = height;
    frame.style.width = width / ratio() + 'px';
    frame.style.height = height / ratio() + 'px';
  },
  frameChanged() {
    if (blitPending) return;
    blitPending = true;
    requestAnimationFrame(() => {
      blitPending = false;
      if (app && !ended) guarded(() => Z._zelvik_blit(app));
    });
  },
  // A rectangle of the module's RGBA image of the frame. A page without threads hands the canvas
  // the module's memory itself; shared memory cannot be, so its rectangle is copied out first.
  putRect(heap, pointer, width, height, left, top, w, h) {
    if (!image || image.pointer !== pointer || image.buffer !== heap.buffer || image.data.width !== width || image.data.height !== height) {
      const shared = !(heap.buffer instanceof ArrayBuffer);
      const data = shared ? new ImageData(width, height) : new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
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
    menu.close();
    tools.stop();
    win.hidden = true;
    $('ended').hidden = false;
    document.title = 'Zelvik';
    $('again').focus();
  },
  showBox(kind, title, text) { boxes.show(kind, title, text); },
  openColorDialog(initial, customs) { boxes.openColour(initial, customs); },
  menuFill(left, top, right, bottom, colour) {
    const { context, clip } = menu.painting();
    left = Math.max(left, clip.left);
    top = Math.max(top, clip.top);
    right = Math.min(right, clip.right);
    bottom = Math.min(bottom, clip.bottom);
    if (right <= left || bottom <= top) return;
    context.fillStyle = colourCss(colour);
    context.fillRect(left, top, right - left, bottom - top);
  },
  menuTextWidth(text, bold) { return textAdvance(text, bold); },
  menuText(x, y, text, bold, colour, clipLeft, clipTop, clipRight, clipBottom) {
    const { context, clip } = menu.painting();
    const area = { left: Math.max(clipLeft, clip.left), top: Math.max(clipTop, clip.top),
      right: Math.min(clipRight, clip.right), bottom: Math.min(clipBottom, clip.bottom) };
    if (area.right > area.left && area.bottom > area.top) drawText(context, x, y, text, bold, colourCss(colour), area);
  },
};

// ---------------------------------------------------------------- keys
function keyDown(e) {
  if (boxes.isOpen()) {
    // A modal box keeps the keys it does not use from the browser too (F5 would reload the page).
    if (/^F\d+$/.test(e.key) || e.ctrlKey || e.altKey) e.preventDefault();
    return;
  }
  if (ended) return;
  if (menu.isOpen()) {
    e.preventDefault();
    menu.key(e);
    return;
  }
  if (document.activeElement !== win) return;
  const code = keyCodes[e.code];
  if (code === undefined) return;
  // Every key the window handles stays with the program, F1, F5 and Ctrl+digits included.
  e.preventDefault();
  if (e.code in layoutKeys && !e.shiftKey && !e.ctrlKey && !e.altKey && e.key.length === 1) setKeyName(layoutKeys[e.code], e.key);
  call('key', code, modifiers(e));
}
document.addEventListener('keydown', keyDown, true);

// The layout's own name of a layout key, for the menu's shortcut texts.
function setKeyName(which, name) {
  const bytes = Z.lengthBytesUTF8(name) + 1;
  const memory = Z._malloc(bytes);
  Z.stringToUTF8(name, memory, bytes);
  call('key_name', which, memory);
  Z._free(memory);
}

// ---------------------------------------------------------------- the mouse (and touch) on the client
function clientPoint(e) {
  const r = client.getBoundingClientRect(), k = ratio();
  const clamp = (v) => Math.max(-32768, Math.min(32767, Math.floor(v)));
  return [clamp((e.clientX - r.left) * k), clamp((e.clientY - r.top) * k)];
}

// A second press soon after the first, close to it, is a double click, as window systems count it.
let lastPress = { time: -1e9, x: 0, y: 0 };
client.addEventListener('pointerdown', (e) => {
  win.focus();
  e.preventDefault();
  client.setPointerCapture(e.pointerId);  // moves outside the client still arrive while held
  const [x, y] = clientPoint(e);
  const double = e.timeStamp - lastPress.time < 500 && Math.abs(x - lastPress.x) <= 4 && Math.abs(y - lastPress.y) <= 4;
  lastPress = double ? { time: -1e9, x, y } : { time: e.timeStamp, x, y };
  const button = e.button === 2 ? 1 : e.button === 1 ? 2 : 0;
  call('mouse_down', button, modifiers(e) | buttons(e) | (double ? ssDouble : 0), x, y);
});
client.addEventListener('pointermove', (e) => {
  if (!app || ended || menu.isOpen()) return;
  const [x, y] = clientPoint(e);
  call('mouse_move', modifiers(e) | buttons(e), x, y);
});
client.addEventListener('contextmenu', (e) => {
  e.preventDefault();
  if (!ended) menu.open(e.clientX, e.clientY);
});
document.addEventListener('pointerdown', (e) => {
  if (menu.pressed(e.target)) {
    e.preventDefault();
    e.stopPropagation();
  }
}, true);
document.addEventListener('contextmenu', (e) => { if (e.target.closest('#desktop')) e.preventDefault(); });

// ---------------------------------------------------------------- moving and sizing the panel
// Dragging the title bar moves the panel; dragging an edge or a corner resizes it.
let drag = null;
function startDrag(e, edge) {
  if (e.button !== 0) return;
  e.preventDefault();
  e.stopPropagation();
  win.focus();
  e.target.setPointerCapture(e.pointerId);
  drag = { edge, x: e.clientX, y: e.clientY, bounds: panelBounds() };
}
caption.addEventListener('pointerdown', (e) => startDrag(e, ''));
for (const edge of document.querySelectorAll('.edge')) edge.addEventListener('pointerdown', (e) => startDrag(e, edge.dataset.edge));
for (const handle of [caption, ...document.querySelectorAll('.edge')]) {
  handle.addEventListener('pointermove', (e) => { if (drag) dragTo(e); });
  handle.addEventListener('pointerup', () => { drag = null; });
  handle.addEventListener('lostpointercapture', () => { drag = null; });
}

function panelBounds() {
  return { left: parseInt(win.style.left, 10), top: parseInt(win.style.top, 10),
    width: parseInt(win.style.width, 10), height: parseInt(win.style.height, 10) };
}

function dragTo(e) {
  const dx = Math.round(e.clientX - drag.x), dy = Math.round(e.clientY - drag.y), b = drag.bounds;
  if (!drag.edge) {
    call('drag_panel', b.left + dx, b.top + dy);
    return;
  }
  let { left, top, width, height } = b;
  if (drag.edge.includes('e')) width += dx;
  if (drag.edge.includes('s')) height += dy;
  if (drag.edge.includes('w')) { width = Math.max(8, width - dx); left = b.left + b.width - width; }
  if (drag.edge.includes('n')) { height = Math.max(27, height - dy); top = b.top + b.height - height; }
  call('resize_panel', left, top, width, height);
}

// The browser window's size is the screen's; a new scale factor gives the client other device pixels.
let lastViewport = '';
window.addEventListener('resize', () => {
  const [width, height] = viewport();
  const key = `${width}x${height}@${ratio()}`;
  if (key === lastViewport) return;
  lastViewport = key;
  call('viewport', width, height, ratio());
});

// ---------------------------------------------------------------- start
function seedNow() {
  const d = new Date();
  return ((d.getUTCHours() * 60 + d.getUTCMinutes()) * 60 + d.getUTCSeconds()) * 1000 + d.getUTCMilliseconds();
}

function start() {
  ended = false;
  menu.close();
  boxes.clear();
  if (app) {
    Z._zelvik_delete(app);
    app = 0;
  }
  $('ended').hidden = true;
  win.hidden = false;
  const [width, height] = viewport();
  lastViewport = `${width}x${height}@${ratio()}`;
  app = Z._zelvik_new(width, height, ratio(), threads);
  const wanted = params.get('seed');
  seed = wanted !== null && /^\d+$/.test(wanted) ? Number(wanted) % 4294967296 : seedNow();
  call('start', seed);
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => {
      for (const [code, which] of Object.entries(layoutKeys)) if (map.get(code) && app && !ended) setKeyName(which, map.get(code));
    }).catch(() => {});
  }
  win.focus();
}
$('again').addEventListener('click', start);

if (params.has('stats')) {
  let last = 0;
  setInterval(() => {
    if (!app || ended) return;
    const ticks = Z._zelvik_ticks(app);
    console.log(`zelvik: ${ticks - last} ticks/s`);

    last = ticks;
  }, 1000);
}

// WebAssembly SIMD when the browser has it, the plain build otherwise.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11]);
const simd = typeof WebAssembly === 'object' && WebAssembly.validate(simdProbe);
const script = document.createElement('script');
script.src = simd ? (threads > 1 ? 'zelvik-threads.js' : 'zelvik.js') : 'zelvik-plain.js';
script.onload = () => {
  /* global ZelvikModule */
  ZelvikModule({ zelvikHost: host }).then((module) => {
    Z = module;
    return document.fonts.load('12px ' + fontFamily).then(() => document.fonts.load('bold 12px ' + fontFamily));
  }).then(start).catch((error) => {
    $('notice').hidden = false;
    $('notice').textContent = 'Zelvik could not start here: ' + error;
  });
};
script.onerror = () => {
  $('notice').hidden = false;
  $('notice').textContent = 'Zelvik could not load ' + script.src + '.';
};
document.body.appendChild(script);
window.zelvikPage = { simd, get ended() { return ended; }, memory: () => (Z ? Z.HEAPU8.buffer.byteLength : 0) };
