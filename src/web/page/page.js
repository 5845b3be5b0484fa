// SPDX-License-Identifier: MIT
// page.js - the page's side of the web host: DOM events to the program, and what it asks back.
//
// The desktop (the viewport above the bar) is the screen and the framed panel #window is the
// program's window. Every call into the module goes through call(), which then schedules the next
// timer tick afresh.
import { keyCodes, layoutKeys, modifiers, buttons, ssDouble, browserKeeps } from './key_codes.js';
import { fontFamily, textAdvance, drawText, colourCss } from './menu_font.js';
import { createPopupMenu } from './popup_menu.js';
import { createBoxes } from './boxes.js';
import { setUpPictureTools } from './picture_tools.js';
import { chooseBuild, canvasSideLimit, canvasHolds } from './module_choice.js';
import { showNotice, showFatal } from './notices.js';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const desktop = $('desktop'), win = $('window'), caption = $('caption'), client = $('client'), frame = $('frame');
const frameContext = frame.getContext('2d', { alpha: false });
const ratio = () => window.devicePixelRatio || 1;
const screenSize = () => [desktop.clientWidth, desktop.clientHeight];
const build = chooseBuild(params);

let Z = null;     // the module
let app = 0;      // the host in the module
let ended = false;
let seed = 0;
let timer = 0, blitPending = false;
let image = null;  // the ImageData over the module's image of the frame
let checkCanvas = false;  // the canvas took a new size: see that it holds the frame

function stop(sentence, error) {
  ended = true;
  clearTimeout(timer);
  menu.close();
  tools.running(false);
  win.hidden = true;
  $('ended').hidden = true;
  if (error) console.error('zelvik:', error);
  showFatal(sentence);
}

// A fault inside the module (a trap, an abort) leaves it in no state to go on with.
function guarded(fn) {
  try {
    return fn();
  } catch (error) {
    stop('Zelvik stopped after an internal error. Reload the page to start it again.', error);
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
  text: (pointer) => Z.UTF8ToString(pointer >>> 0),
  rootId: () => Z._zelvik_menu_root(app),
  ratio,
  onClosed: (opener) => {
    $('menu-button').setAttribute('aria-expanded', 'false');
    if (opener && opener !== win && !ended && !boxes.isOpen()) opener.focus();
    else focusPanel();
  },
});

const boxes = createBoxes({
  opening: () => menu.close(),
  answered: (colour) => call('color_answer', colour),
  idle: focusPanel,
});

const tools = setUpPictureTools({
  frame,
  seed: () => seed,
  error: (text) => boxes.show('error', 'Zelvik', text),
  done: focusPanel,
});

// The menu at the client's top-left corner, as the keyboard opens it.
function openMenuAtClient() {
  const r = client.getBoundingClientRect();
  menu.open(r.left, r.top, win);
}

// ---------------------------------------------------------------- what the program asks of the page
const host = {
  setCaption(text) {
    caption.textContent = text;
    caption.title = text;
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
    image = null;
    checkCanvas = width > 0 && height > 0;
  },
  frameChanged() {
    if (blitPending) return;
    blitPending = true;
    requestAnimationFrame(() => {
      blitPending = false;
      if (!app || ended) return;
      guarded(() => Z._zelvik_blit(app));
      // A canvas beyond what this browser can hold stays blank: the program then takes it as a
      // frame it cannot allocate.
      if (checkCanvas && !ended) {
        checkCanvas = false;
        if (!canvasHolds(frameContext, frame.width, frame.height)) call('canvas_refused', frame.width, frame.height);
      }
    });
  },
  // A rectangle of the module's RGBA image of the frame. A page without threads hands the canvas
  // the module's memory itself; shared memory cannot be, so its rectangle is copied out first.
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
    menu.close();
    tools.running(false);
    win.hidden = true;
    $('ended').hidden = false;
    document.title = 'Zelvik';
    $('again').focus();
  },
  showBox(kind, title, text) { boxes.show(kind, title, text); },
  openColorDialog(initial, customs) { boxes.openColour(initial, customs); },
  // Rectangles of the painted items, in CSS pixels (or device pixels), on whole device pixels.
  menuFill(left, top, right, bottom, colour, device) {
    const { context, clip } = menu.painting();
    const k = ratio(), toDevice = (v) => Math.round(v * k);
    const [l, t, r, b] = device ? [left, top, right, bottom] : [left, top, right, bottom].map(toDevice);
    const cl = toDevice(clip.left), ct = toDevice(clip.top), cr = toDevice(clip.right), cb = toDevice(clip.bottom);
    const x0 = Math.max(l, cl), y0 = Math.max(t, ct), x1 = Math.min(r, cr), y1 = Math.min(b, cb);
    if (x1 <= x0 || y1 <= y0) return;
    context.save();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = colourCss(colour);
    context.fillRect(x0, y0, x1 - x0, y1 - y0);
    context.restore();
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
    if (/^F\d+$/.test(e.key) || ((e.ctrlKey || e.altKey) && !browserKeeps(e))) e.preventDefault();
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
  // Every key the window handles stays with the program, F1, F5 and Ctrl+digits included; the few
  // the browser keeps reach the caption all the same.
  if (!browserKeeps(e)) e.preventDefault();
  if (e.code in layoutKeys && !e.shiftKey && !e.ctrlKey && !e.altKey && e.key.length === 1) setKeyName(layoutKeys[e.code], e.key);
  if (call('key', code, modifiers(e)) === 1) openMenuAtClient();
}
document.addEventListener('keydown', keyDown, true);

// The layout's own name of a layout key, for the menu's shortcut texts.
function setKeyName(which, name) {
  const bytes = Z.lengthBytesUTF8(name) + 1;
  const memory = Z._malloc(bytes) >>> 0;
  Z.stringToUTF8(name, memory, bytes);
  call('key_name', which, memory);
  Z._free(memory);
}

// The panel looks active while it, its menu or one of its boxes has the keyboard.
function showActive() {
  const at = document.activeElement;
  win.classList.toggle('inactive', !(win.contains(at) || $('menus').contains(at) || boxes.isOpen()));
}
document.addEventListener('focusin', showActive);
document.addEventListener('focusout', () => setTimeout(showActive));

// ---------------------------------------------------------------- the mouse and touch on the client
function clientPoint(e) {
  const r = client.getBoundingClientRect(), k = ratio();
  const clamp = (v) => Math.max(-32768, Math.min(32767, Math.floor(v)));
  return [clamp((e.clientX - r.left) * k), clamp((e.clientY - r.top) * k)];
}

// A finger held still on the client opens the menu, as a right click does.
const kLongPress = 500, kLongPressSlop = 8;
let longPress = null;
function endLongPress() {
  if (longPress) clearTimeout(longPress.timer);
  longPress = null;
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
  endLongPress();
  if (e.pointerType === 'touch' && !ended) {
    const at = { x: e.clientX, y: e.clientY };
    longPress = { ...at, timer: setTimeout(() => { longPress = null; if (!ended) menu.open(at.x, at.y, win); }, kLongPress) };
  }
});
client.addEventListener('pointermove', (e) => {
  if (longPress && Math.hypot(e.clientX - longPress.x, e.clientY - longPress.y) > kLongPressSlop) endLongPress();
  if (!app || ended || menu.isOpen()) return;
  const [x, y] = clientPoint(e);
  call('mouse_move', modifiers(e) | buttons(e), x, y);
});
for (const type of ['pointerup', 'pointercancel']) client.addEventListener(type, endLongPress);
client.addEventListener('contextmenu', (e) => {
  e.preventDefault();
  // A long press may bring the browser's own context-menu event after the menu opened.
  if (!ended && !(e.pointerType === 'touch' && menu.isOpen())) menu.open(e.clientX, e.clientY, win);
});
document.addEventListener('pointerdown', (e) => {
  if (menu.pressed(e.target)) {
    e.preventDefault();
    e.stopPropagation();
  }
}, true);
document.addEventListener('contextmenu', (e) => { if (e.target.closest('#desktop')) e.preventDefault(); });
// A press on the empty desktop gives the panel the keyboard again.
desktop.addEventListener('pointerdown', (e) => { if (e.target === desktop) { e.preventDefault(); focusPanel(); } });

$('menu-button').addEventListener('click', (e) => {
  if (ended || menu.isOpen()) return;
  const r = e.currentTarget.getBoundingClientRect();
  e.currentTarget.setAttribute('aria-expanded', 'true');
  // Above the button; opened by keyboard, with its first item highlighted.
  menu.open(Math.round(r.left), Math.floor(r.top), e.currentTarget, e.detail === 0);
});

// ---------------------------------------------------------------- moving, sizing and closing the panel
// Dragging the title bar moves the panel; dragging an edge or a corner resizes it.
const titlebar = $('titlebar');
let drag = null;
function startDrag(e, edge) {
  if (e.button !== 0) return;
  e.preventDefault();
  e.stopPropagation();
  win.focus();
  e.target.setPointerCapture(e.pointerId);
  drag = { edge, x: e.clientX, y: e.clientY, bounds: panelBounds() };
}
titlebar.addEventListener('pointerdown', (e) => { if (e.target !== $('close')) startDrag(e, ''); });
for (const edge of document.querySelectorAll('.edge')) edge.addEventListener('pointerdown', (e) => startDrag(e, edge.dataset.edge));
for (const handle of [titlebar, ...document.querySelectorAll('.edge')]) {
  handle.addEventListener('pointermove', (e) => { if (drag) dragTo(e); });
  handle.addEventListener('pointerup', () => { drag = null; });
  handle.addEventListener('lostpointercapture', () => { drag = null; });
}
$('close').addEventListener('pointerdown', (e) => e.stopPropagation());
$('close').addEventListener('click', () => call('close'));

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

// The desktop's size is the screen's; a new scale factor gives the client other device pixels.
let lastScreen = '';
window.addEventListener('resize', () => {
  const [width, height] = screenSize();
  const key = `${width}x${height}@${ratio()}`;
  if (key === lastScreen) return;
  lastScreen = key;
  call('viewport', width, height, ratio());
});

// ---------------------------------------------------------------- start
function seedNow() {
  const d = new Date();
  return ((d.getUTCHours() * 60 + d.getUTCMinutes()) * 60 + d.getUTCSeconds()) * 1000 + d.getUTCMilliseconds();
}

// ?seed=N takes what zelvik-render's --seed takes: a whole number of milliseconds since midnight.
const kMillisecondsPerDay = 86400000;
function wantedSeed() {
  if (!params.has('seed')) return null;
  const text = params.get('seed');
  if (/^-?[0-9]+$/.test(text)) {
    const value = BigInt(text);
    if (value >= 0n && value < BigInt(kMillisecondsPerDay)) return Number(value);
  }
  const shown = text.length > 24 ? text.slice(0, 20) + '...' : text;
  const sentence = `"${shown}" is not a seed Zelvik takes (a whole number from 0 to ${kMillisecondsPerDay - 1}):` +
    ' it started with the seed of the clock instead.';
  console.warn('zelvik: ?seed=' + shown + ': ' + sentence);
  showNotice(sentence);
  return null;
}

function start() {
  ended = false;
  menu.close();
  boxes.clear();
  const old = app;
  app = 0;
  $('ended').hidden = true;
  win.hidden = false;
  const [width, height] = screenSize();
  lastScreen = `${width}x${height}@${ratio()}`;
  image = null;
  app = guarded(() => Z._zelvik_new(width, height, ratio(), build.threads, canvasSideLimit(), 0));
  if (old) guarded(() => Z._zelvik_delete(old));  // after: the new program never takes the old one's place
  if (!app) return;
  const wanted = wantedSeed();
  seed = wanted !== null ? wanted : seedNow();
  call('start', seed);
  if (ended) return;
  tools.running(true);
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => {
      for (const [code, which] of Object.entries(layoutKeys)) if (map.get(code) && app && !ended) setKeyName(which, map.get(code));
    }).catch(() => {});
  }
  win.focus();
}
$('again').addEventListener('click', start);
$('reload').addEventListener('click', () => location.reload());

// Any ?stats, ?stats=0 included, prints the ticks of every second to the console.
if (params.has('stats')) {
  let last = 0;
  setInterval(() => {
    if (!app || ended) return;
    const ticks = Z._zelvik_ticks(app);
    console.log(`zelvik: ${ticks - last} ticks/s`);
    last = ticks;
  }, 1000);
}

async function load() {
  const module = await new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = build.script;
    script.onload = resolve;
    script.onerror = () => reject(new Error('could not load ' + build.script));
    document.body.appendChild(script);
  }).then(() => new Promise((resolve, reject) => {
    /* global ZelvikModule */
    ZelvikModule({ zelvikHost: host, onAbort: reject, mainScriptUrlOrBlob: build.script }).then(resolve, reject);
  }));
  return module;
}

async function loadFonts() {
  const faces = await Promise.all([document.fonts.load('12px ' + fontFamily), document.fonts.load('bold 12px ' + fontFamily)]);
  if (faces.some((found) => found.length === 0 || found.some((face) => face.status !== 'loaded'))) throw new Error('no menu font');
}

const kWorkerStartLimit = 20000;  // a module whose workers do not start by then will not start
Promise.all([
  Promise.race([load(), new Promise((resolve, reject) => setTimeout(() => reject(new Error('the module did not start')), kWorkerStartLimit))]),
  loadFonts().catch((error) => { throw Object.assign(error, { font: true }); }),
]).then(([module]) => {
  Z = module;
  start();
}).catch((error) => {
  stop(error.font ? 'Zelvik could not load its menu font. Check the connection and reload the page.'
    : 'Zelvik could not load its program. Check the connection and reload the page.', error);
});
// Kept for offline use and installable; a file:// page or an insecure origin has no service workers.
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('zelvik: no offline copy:', error.message));
}
window.zelvikPage = { build, module: () => Z, host: () => app, get ended() { return ended; },
  memory: () => (Z ? Z.HEAPU8.buffer.byteLength : 0) };
