// SPDX-License-Identifier: MIT
// page.js - the page's side of the web host: DOM events to the program, and what it asks back.
//
// The desktop (the viewport above the bar) is the screen and the framed panel #window is the
// program's window. The program itself (program.js) runs in a worker of its own, drawing into the
// client canvas handed to it, or, in a browser that cannot hand a canvas to a worker, on this
// thread; either way this side talks to it by messages. The menu is painted here, by a form of
// the module's own that only paints. While a journal replays in the panel, the program waits and
// the panel takes no input.
import { keyCodes, layoutKeys, modifiers, buttons, ssDouble, browserKeeps } from './key_codes.js';
import { fontFamily, textAdvance, drawText, colourCss } from './menu_font.js';
import { createPopupMenu } from './popup_menu.js';
import { createBoxes } from './boxes.js';
import { setUpPictureTools } from './picture_tools.js';
import { setUpSessionTools } from './session_tools.js';
import { chooseBuild } from './module_choice.js';
import { showNotice, showFatal } from './notices.js';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const desktop = $('desktop'), win = $('window'), caption = $('caption'), client = $('client'), frame = $('frame');
const ratio = () => window.devicePixelRatio || 1;
const screenSize = () => [desktop.clientWidth, desktop.clientHeight];
const build = chooseBuild(params);

let port = null;   // to the program
let ended = true;
let broken = false;  // the program cannot go on: only a reload helps
let programLoaded = false;
let seed = 0;
const painter = { Z: null, host: 0, ids: new Map() };  // the module that paints the menu
const waiting = new Map();  // replies the page waits for, by token
let nextToken = 1;

function stop(sentence, error) {
  ended = true;
  broken = true;
  menu.close();
  tools.running(false);
  session.available(false);
  win.hidden = true;
  $('ended').hidden = true;
  if (error) console.error('zelvik:', error);
  showFatal(sentence);
}

const send = (message, transfer = []) => { if (port) port.postMessage(message, transfer); };
// Input from the page; none reaches the program while a replay has the panel, apart from a new
// desktop size, which the program takes when the replay is over.
function call(name, ...args) {
  if (!ended && (!session.replaying() || name === 'viewport')) send({ type: 'call', name, args });
}
function ask(message) {
  const token = nextToken++;
  return new Promise((resolve) => {
    waiting.set(token, resolve);
    send({ ...message, token });
  });
}

// A text for the painting module, valid during fn.
function withText(text, fn) {
  const Zp = painter.Z, bytes = Zp.lengthBytesUTF8(text) + 1;
  const memory = Zp._malloc(bytes) >>> 0;
  Zp.stringToUTF8(text, memory, bytes);
  try {
    return fn(memory);
  } finally {
    Zp._free(memory);
  }
}

// The painting form's item for one the program described: the same component, the caption the
// program's level opened with.
function painterItem(item) {
  let id = painter.ids.get(item.name);
  if (id === undefined) {
    id = withText(item.name, (name) => painter.Z._zelvik_menu_named(painter.host, name));
    painter.ids.set(item.name, id);
  }
  withText(item.caption, (caption) => painter.Z._zelvik_menu_set_caption(painter.host, id, caption));
  return id;
}

const focusPanel = () => { if (!ended && !boxes.isOpen() && !menu.isOpen()) win.focus(); };
const inputOff = () => ended || session.replaying();

const menu = createPopupMenu($('menus'), {
  levelItems: (id) => (ended ? Promise.resolve(null) : ask({ type: 'menuOpen', id })),
  measure: (item, width, height) => painter.Z._zelvik_menu_measure(painter.host, painterItem(item), width, height),
  paint: (item, rect, state) => painter.Z._zelvik_menu_paint(painter.host, painterItem(item), rect.left, rect.top,
    rect.right, rect.bottom, state, ratio()),
  choose: (item) => call('menu_click', item.id),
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
  picture: () => ask({ type: 'picture' }),
  seed: () => seed,
  error: (text) => boxes.show('error', 'Zelvik', text),
  done: focusPanel,
});

const session = setUpSessionTools({
  ask,
  send,
  seed: () => seed,
  error: (text) => boxes.show('error', 'Zelvik', text),
  done: focusPanel,
  blocked: () => (broken ? 'Zelvik has stopped; reload the page to replay a session.'
    : !programLoaded ? 'Zelvik is still loading; open the session again in a moment.'
      : boxes.isOpen() ? 'Close Zelvik\'s box first, then open the session again.' : null),
  desktop: () => {
    const [width, height] = screenSize();
    return { width, height, ratio: ratio(), threads: build.threads };
  },
  starting() {
    menu.close();
    tools.running(false);
    win.hidden = false;
    $('ended').hidden = true;
    win.classList.add('replaying');
    $('menu-button').disabled = true;
  },
  over() {
    win.classList.remove('replaying');
    $('menu-button').disabled = false;
    if (ended) {
      programEnded();
    } else {
      tools.running(true);
      focusPanel();
    }
  },
});

// The menu at the client's top-left corner, as the keyboard opens it.
function openMenuAtClient() {
  const r = client.getBoundingClientRect();
  menu.open(r.left, r.top, win);
}

// ---------------------------------------------------------------- what the program tells the page
function placePanel([left, top, width, height]) {
  win.style.left = left + 'px';
  win.style.top = top + 'px';
  win.style.width = width + 'px';
  win.style.height = height + 'px';
  client.style.width = Math.max(0, width - 8) + 'px';
  client.style.height = Math.max(0, height - 27) + 'px';
}

function programEnded() {
  ended = true;
  menu.close();
  tools.running(false);
  win.hidden = true;
  $('ended').hidden = false;
  document.title = 'Zelvik';
  $('again').focus();
}

let ticksShown = false;
function heard(message) {
  if (session.heard(message)) return;
  switch (message.type) {
  case 'loaded':
    programLoaded = true;
    loaded();
    return;
  case 'started':
    tools.running(true);
    session.available(true);
    return;
  case 'caption':
    caption.textContent = message.text;
    caption.title = message.text;
    document.title = message.text;
    return;
  case 'panel': placePanel(message.bounds); return;
  // The canvas holds the frame, one frame pixel on one device pixel; the rest of the client is black.
  case 'frameSize':
    frame.style.width = message.width / ratio() + 'px';
    frame.style.height = message.height / ratio() + 'px';
    frame.dataset.size = `${message.width}x${message.height}`;
    return;
  case 'closed': programEnded(); return;
  case 'box': boxes.show(message.kind, message.title, message.text); return;
  case 'colour': boxes.openColour(message.initial, message.customs); return;
  case 'openMenu': openMenuAtClient(); return;
  case 'stats':
    if (ticksShown) console.log(`zelvik: ${message.ticks} ticks/s`);
    ticksShown = true;  // the first second is the one that started
    return;
  case 'fatal': stop(message.sentence, message.error); return;
  default: {
    const reply = waiting.get(message.token);
    waiting.delete(message.token);
    if (reply) reply(message.type === 'menuLevel' ? message.items : message);
  }
  }
}

// The menu's surface: what the painting module draws, on the level being painted.
const paintHost = {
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
  if (session.replaying()) {
    // The panel takes no key during a replay, and keeps its keys from the browser all the same.
    if (document.activeElement === win && keyCodes[e.code] !== undefined && !browserKeeps(e)) e.preventDefault();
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
  send({ type: 'key', code, shift: modifiers(e) });
}
document.addEventListener('keydown', keyDown, true);

// The layout's own name of a layout key, for the menu's shortcut texts: the program's and the
// painting form's.
function setKeyName(which, name) {
  send({ type: 'keyName', which, name });
  withText(name, (text) => painter.Z._zelvik_key_name(painter.host, which, text));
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
  if (e.pointerType === 'touch' && !inputOff()) {
    const at = { x: e.clientX, y: e.clientY };
    longPress = { ...at, timer: setTimeout(() => { longPress = null; if (!inputOff()) menu.open(at.x, at.y, win); }, kLongPress) };
  }
});
client.addEventListener('pointermove', (e) => {
  if (longPress && Math.hypot(e.clientX - longPress.x, e.clientY - longPress.y) > kLongPressSlop) endLongPress();
  if (inputOff() || menu.isOpen()) return;
  const [x, y] = clientPoint(e);
  call('mouse_move', modifiers(e) | buttons(e), x, y);
});
for (const type of ['pointerup', 'pointercancel']) client.addEventListener(type, endLongPress);
client.addEventListener('contextmenu', (e) => {
  e.preventDefault();
  // A long press may bring the browser's own context-menu event after the menu opened.
  if (!inputOff() && !(e.pointerType === 'touch' && menu.isOpen())) menu.open(e.clientX, e.clientY, win);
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
  if (inputOff() || menu.isOpen()) return;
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
  if (e.button !== 0 || session.replaying()) return;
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
  menu.close();
  boxes.clear();
  $('ended').hidden = true;
  win.hidden = false;
  const [width, height] = screenSize();
  lastScreen = `${width}x${height}@${ratio()}`;
  const wanted = wantedSeed();
  seed = wanted !== null ? wanted : seedNow();
  ended = false;
  session.available(false);
  send({ type: 'start', width, height, ratio: ratio(), threads: build.threads, seed });
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => {
      for (const [code, which] of Object.entries(layoutKeys)) if (map.get(code) && !ended) setKeyName(which, map.get(code));
    }).catch(() => {});
  }
  win.focus();
}
$('again').addEventListener('click', start);
$('reload').addEventListener('click', () => location.reload());

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('could not load ' + src));
    document.body.appendChild(script);
  });
}

// The module that paints the menu here: the one-thread build of this browser.
async function loadPainter() {
  await loadScript(build.simd ? 'zelvik.js' : 'zelvik-plain.js');
  painter.Z = await new Promise((resolve, reject) => {
    /* global ZelvikModule */
    ZelvikModule({ zelvikHost: paintHost, onAbort: reject }).then(resolve, reject);
  });
  painter.host = painter.Z._zelvik_new(1, 1, ratio(), 1, 0, 0);
}

async function loadFonts() {
  const faces = await Promise.all([document.fonts.load('12px ' + fontFamily), document.fonts.load('bold 12px ' + fontFamily)]);
  if (faces.some((found) => found.length === 0 || found.some((face) => face.status !== 'loaded'))) throw new Error('no menu font');
}

// The program in a worker where the browser can hand it the canvas, otherwise on this thread.
const offscreen = typeof frame.transferControlToOffscreen === 'function' && typeof Worker === 'function';
let programReady = null;
function startProgram() {
  programReady = new Promise((resolve) => { loaded = resolve; });
  if (offscreen) {
    const worker = new Worker('program_worker.js');
    worker.onerror = (event) => {
      event.preventDefault();
      stop('Zelvik could not load its program. Check the connection and reload the page.', event.message);
    };
    worker.onmessage = (event) => heard(event.data);
    port = worker;
    const canvas = frame.transferControlToOffscreen();
    worker.postMessage({ type: 'load', script: build.script, canvas }, [canvas]);
    return Promise.resolve();
  }
  return loadScript('program.js').then(() => {
    /* global ZelvikProgram */
    const channel = new MessageChannel();
    ZelvikProgram(channel.port2, frame, loadScript);
    channel.port1.onmessage = (event) => heard(event.data);
    port = channel.port1;
    port.postMessage({ type: 'load', script: build.script });
  });
}
let loaded = () => {};

Promise.all([
  startProgram().then(() => programReady),
  loadPainter(),
  loadFonts().catch((error) => { throw Object.assign(error, { font: true }); }),
]).then(() => {
  if (params.has('stats')) send({ type: 'stats' });  // any ?stats, ?stats=0 included
  start();
}).catch((error) => {
  stop(error.font ? 'Zelvik could not load its menu font. Check the connection and reload the page.'
    : 'Zelvik could not load its program. Check the connection and reload the page.', error);
});

// Kept for offline use and installable; a file:// page or an insecure origin has no service workers.
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('zelvik: no offline copy:', error.message));
}
// settled(): once the program has handled everything sent to it so far and its answers are in.
window.zelvikPage = { build, offscreen, get ended() { return ended; }, settled: () => ask({ type: 'ping' }) };
