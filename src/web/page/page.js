// SPDX-License-Identifier: MIT
// page.js - the page's side of the web host: DOM events to the form, and what the form asks back.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const win = $('window'), caption = $('caption'), client = $('client'), frame = $('frame'), menus = $('menus');
  const frameContext = frame.getContext('2d', { alpha: false });

  // ---------------------------------------------------------------- key codes
  // KeyboardEvent.code names the key's place whatever the layout: the desktop's virtual-key codes.
  const keyCodes = {
    Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17,
    ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20, Escape: 27, Space: 32, PageUp: 33,
    PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, PrintScreen: 44,
    Insert: 45, Delete: 46, MetaLeft: 91, MetaRight: 92, ContextMenu: 93, NumpadMultiply: 106, NumpadAdd: 107,
    NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111, NumLock: 144, ScrollLock: 145, Semicolon: 186,
    Equal: 187, Comma: 188, Minus: 189, Period: 190, Slash: 191, Backquote: 192, BracketLeft: 219,
    Backslash: 220, BracketRight: 221, Quote: 222, IntlBackslash: 226,
  };
  for (let i = 0; i < 26; ++i) keyCodes['Key' + String.fromCharCode(65 + i)] = 65 + i;
  for (let i = 0; i < 10; ++i) { keyCodes['Digit' + i] = 48 + i; keyCodes['Numpad' + i] = 96 + i; }
  for (let i = 1; i <= 24; ++i) keyCodes['F' + i] = 111 + i;
  const layoutKeys = { Backquote: 0, Minus: 1, Equal: 2 };  // their names follow the keyboard layout

  const ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;
  const modifiers = (e) => (e.shiftKey ? ssShift : 0) | (e.altKey ? ssAlt : 0) | (e.ctrlKey ? ssCtrl : 0);
  const buttons = (e) => (e.buttons & 1 ? ssLeft : 0) | (e.buttons & 2 ? ssRight : 0) | (e.buttons & 4 ? ssMiddle : 0);

  // ---------------------------------------------------------------- the menu font, as the desktop measures it
  // Qt lays text out with each glyph's advance cut to 1/64 pixel and kerning rounded to 1/64; the
  // widths below add up the same way, so items get the desktop's widths to the pixel.
  const fontFamily = '"Zelvik Sans"';
  const measurer = document.createElement('canvas').getContext('2d');
  const widthCache = new Map();
  const ligatures = new Set(['ff', 'fi', 'fl']);
  function glyphWidth(text, bold) {
    const key = (bold ? 'b' : 'r') + text;
    let width = widthCache.get(key);
    if (width === undefined) {
      measurer.font = (bold ? 'bold ' : '') + '12px ' + fontFamily;
      width = measurer.measureText(text).width;
      widthCache.set(key, width);
    }
    return width;
  }
  function sixtyFourths(text, bold) {
    const chars = [...text];
    const glyphs = [];
    for (let i = 0; i < chars.length; ++i) {
      if (i + 1 < chars.length && ligatures.has(chars[i] + chars[i + 1])) { glyphs.push(chars[i] + chars[i + 1]); ++i; }
      else glyphs.push(chars[i]);
    }
    let total = 0;
    for (let i = 0; i < glyphs.length; ++i) {
      total += Math.floor(glyphWidth(glyphs[i], bold) * 64 + 1e-9);
      if (i + 1 < glyphs.length) {
        const pair = glyphWidth(glyphs[i] + glyphs[i + 1], bold) - glyphWidth(glyphs[i], bold) - glyphWidth(glyphs[i + 1], bold);
        total += Math.round(pair * 64);
      }
    }
    return total;
  }
  const textAdvance = (text, bold) => Math.floor(sixtyFourths(text, bold) / 64 + 0.5);  // horizontalAdvance
  const textBounds = (text, bold) => Math.ceil(sixtyFourths(text, bold) / 64);          // boundingRect width
  const shownText = (caption) => caption.replace(/&(.?)/g, (m, c) => c);
  function accessKeyIndex(caption) {
    let shown = 0;
    for (let i = 0; i < caption.length; ++i) {
      if (caption[i] !== '&') { ++shown; continue; }
      if (caption[i + 1] === '&') { ++shown; ++i; continue; }
      if (i + 1 < caption.length) return shown;
    }
    return -1;
  }
  const colourCss = (c) => `rgb(${c & 255},${(c >>> 8) & 255},${(c >>> 16) & 255})`;

  // ---------------------------------------------------------------- state of the page
  let Z = null;          // the module
  let app = 0;           // the host in the module
  let ended = false;
  let timer = 0, blitPending = false;
  let menu = null;       // the open popup menu: its levels, outermost first
  let paintContext = null, paintClip = null;
  let boxQueue = [];     // boxes wait for the one that is open
  let colourAnswer = null;
  const ratio = () => window.devicePixelRatio || 1;

  function guarded(fn) {
    try { return fn(); } catch (error) { reportPageError(error); return undefined; }
  }
  function reportPageError(error) {
    // A fault of the page itself: shown like the program's own errors, and the page goes on.
    showBox('error', 'Zelvik', String(error && error.message ? error.message : error));
  }
  // Every call into the program: afterwards the next tick is scheduled afresh.
  function call(name, ...args) {
    if (!app || ended) return undefined;
    const result = guarded(() => Z['_zelvik_' + name](app, ...args));
    if (!ended) schedule();
    return result;
  }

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
    guarded(() => Z._zelvik_run_due(app, performance.now()));
    if (!ended) schedule();
  }

  // ---------------------------------------------------------------- what the program asks of the page
  const host = {
    setCaption(text) {
      caption.textContent = text;
      document.title = text;
    },
    placePanel(left, top, width, height, clientWidth, clientHeight) {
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
    putRows(heap, pointer, top, width, rows) {
      const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * rows * 4);
      frameContext.putImageData(new ImageData(pixels, width, rows), 0, top);
    },
    clearClient() { host.frameSize(0, 0); },
    close() {
      ended = true;
      clearTimeout(timer);
      closeMenu();
      stopRecording();
      win.hidden = true;
      $('ended').hidden = false;
      document.title = 'Zelvik';
      $('again').focus();
    },
    showBox(kind, title, text) { showBox(kind, title, text); },
    openColorDialog(initial, customs) { openColorDialog(initial, customs); },
    timersChanged() { queueMicrotask(schedule); },
    menuFill(left, top, right, bottom, colour) {
      const c = paintClip;
      left = Math.max(left, c.left); top = Math.max(top, c.top);
      right = Math.min(right, c.right); bottom = Math.min(bottom, c.bottom);
      if (right <= left || bottom <= top) return;
      paintContext.fillStyle = colourCss(colour);
      paintContext.fillRect(left, top, right - left, bottom - top);
    },
    menuTextWidth(text, bold) { return textAdvance(text, bold); },
    menuText(x, y, text, bold, colour, clipLeft, clipTop, clipRight, clipBottom) {
      const c = paintClip;
      const l = Math.max(clipLeft, c.left), t = Math.max(clipTop, c.top);
      const r = Math.min(clipRight, c.right), b = Math.min(clipBottom, c.bottom);
      if (r <= l || b <= t) return;
      drawText(paintContext, x, y, text, bold, colourCss(colour), { left: l, top: t, right: r, bottom: b });
    },
  };

  function drawText(context, x, y, text, bold, colour, clip) {
    context.save();
    context.beginPath();
    context.rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    context.clip();
    context.font = (bold ? 'bold ' : '') + '12px ' + fontFamily;
    context.fillStyle = colour;
    context.textBaseline = 'alphabetic';
    context.fillText(text, x, y + 11);  // the font's ascent is 11 pixels
    context.restore();
  }

  // ---------------------------------------------------------------- boxes
  const box = $('box');
  function showBox(kind, title, text) {
    boxQueue.push({ kind, title, text });
    if (!box.open && !$('colour').open) nextBox();
  }
  function nextBox() {
    const next = boxQueue.shift();
    if (!next) { if (!ended) win.focus(); return; }
    box.dataset.kind = next.kind;
    box.setAttribute('aria-label', next.title);
    box.querySelector('.title').textContent = next.title;
    // The program separates lines with a lone carriage return, as its message boxes expect.
    box.querySelector('.text').textContent = next.text.split('\r').join('\n');
    closeMenu();
    box.showModal();
  }
  box.addEventListener('close', nextBox);

  // ---------------------------------------------------------------- the colour dialog
  const colourDialog = $('colour'), picker = $('picker');
  const hex = (c) => '#' + [c & 255, (c >>> 8) & 255, (c >>> 16) & 255].map((v) => v.toString(16).padStart(2, '0')).join('');
  const fromHex = (h) => parseInt(h.slice(1, 3), 16) | (parseInt(h.slice(3, 5), 16) << 8) | (parseInt(h.slice(5, 7), 16) << 16);
  function showPicked() {
    $('colour-value').textContent = picker.value.toUpperCase();
    for (const b of $('customs').children) b.setAttribute('aria-checked', String(b.dataset.hex === picker.value));
  }
  function openColorDialog(initial, customs) {
    const holder = $('customs');
    holder.textContent = '';
    for (const c of customs) {
      const b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('role', 'radio');
      b.dataset.hex = hex(c);
      b.style.background = hex(c);
      b.setAttribute('aria-label', hex(c).toUpperCase());
      b.addEventListener('click', () => { picker.value = b.dataset.hex; showPicked(); });
      holder.appendChild(b);
    }
    picker.value = hex(initial);
    showPicked();
    colourAnswer = null;
    closeMenu();
    colourDialog.returnValue = '';
    colourDialog.showModal();
  }
  picker.addEventListener('input', showPicked);
  colourDialog.addEventListener('close', () => {
    const confirmed = colourDialog.returnValue === 'ok';
    call('color_answer', confirmed ? fromHex(picker.value) : -1);
    nextBox();
  });
  for (const dialog of [box, colourDialog]) {
    // Enter confirms a box, wherever the focus is inside it.
    dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !(e.target instanceof HTMLButtonElement && e.target.value === 'cancel')) {
        e.preventDefault();
        dialog.close('ok');
      }
    });
  }

  // ---------------------------------------------------------------- the popup menu
  // Laid out as the desktop's menu style lays it out (sizes in pixels of the menu font at 12 px).
  const kItemHeight = 22, kSeparatorHeight = 2, kCheckColumn = 14, kIconColumn = 21, kMinimumWidth = 120;
  const kArrowMargins = 12, kRightBorder = 25, kRightMargin = 12;
  const kFrameColour = 'rgb(149,149,149)', kSeparatorColour = 'rgb(195,195,195)';
  const kHighlightBorder = 'rgb(38,112,158)', kHighlightFill = 'rgb(48,140,198)';
  // The submenu arrow, as coverage in 1/8 (rows from the item's top + 7, columns from its right - 10).
  const kArrow = ['1', '44', '462', '4662', '46663', '4662', '462', '44', '1'];

  function layoutLevel(items) {
    const hasPicture = items.some((item) => item.picture);
    const check = Math.max(hasPicture ? kIconColumn : 0, kCheckColumn);
    let tab = 0, widest = 0, y = 0;
    for (const item of items) {
      item.top = y;
      item.height = item.separator ? kSeparatorHeight : kItemHeight;
      y += item.height;
      let width = 0;
      if (!item.separator) {
        width = textBounds(shownText(item.caption), item.default);
        // The shortcut column reserved so far: the widest shortcut of the items above this one.
        if (item.shortcut) width += tab;
        else if (item.submenu) width += kArrowMargins;
        else if (item.default) width += textAdvance(item.caption, true) - textAdvance(item.caption, false);
      }
      width = Math.max(width + check + kRightBorder + kRightMargin, kMinimumWidth);
      if (item.widened) width = call('menu_measure', item.id, width, item.height);
      widest = Math.max(widest, width);
      if (item.shortcut) tab = Math.max(tab, textAdvance(item.shortcut, false));
    }
    return { width: widest + tab, height: y, check };
  }

  function openLevel(levelId, x, y, parent) {
    const json = call('menu_open', levelId);
    if (json === undefined) return null;
    const items = JSON.parse(Z.UTF8ToString(json));
    const size = layoutLevel(items);
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    if (parent) {
      if (x + size.width > vw) x = Math.max(0, parent.x - size.width + 1);
    } else if (x + size.width > vw) {
      x = Math.max(0, vw - size.width);
    }
    if (y + size.height > vh) y = Math.max(0, parent ? vh - size.height : y - size.height);
    const element = document.createElement('div');
    element.className = 'menu';
    element.setAttribute('role', 'menu');
    element.tabIndex = -1;
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    const canvas = document.createElement('canvas');
    canvas.setAttribute('aria-hidden', 'true');
    canvas.width = Math.round(size.width * ratio());
    canvas.height = Math.round(size.height * ratio());
    canvas.style.width = size.width + 'px';
    canvas.style.height = size.height + 'px';
    element.appendChild(canvas);
    const level = { id: levelId, items, x, y, width: size.width, height: size.height, check: size.check,
      element, canvas, context: canvas.getContext('2d'), highlighted: -1, parent, child: null, openTimer: 0 };
    items.forEach((item, index) => {
      const node = document.createElement('div');
      node.className = 'item';
      node.id = 'menu-item-' + item.id;
      node.style.top = item.top + 'px';
      node.style.height = item.height + 'px';
      if (item.separator) {
        node.setAttribute('role', 'separator');
      } else {
        node.setAttribute('role', item.submenu ? 'menuitem' : item.radio ? 'menuitemradio' : 'menuitemcheckbox');
        if (!item.submenu) node.setAttribute('aria-checked', String(item.checked));
        else node.setAttribute('aria-haspopup', 'menu');
        node.setAttribute('aria-label', shownText(item.caption));
        if (item.shortcut) node.setAttribute('aria-keyshortcuts', item.shortcut);
        // As on the desktop, an item is highlighted when the mouse moves over it, not when the
        // menu opens under a resting pointer.
        node.addEventListener('mousemove', () => {
          if (!menu) return;
          menu.moved = true;
          if (level.highlighted !== index || (level.child && level.child.id !== item.id)) hover(level, index);
        });
        // The release of the press that opened the menu chooses nothing.
        node.addEventListener('mouseup', (e) => {
          if (menu && (menu.moved || performance.now() - menu.openedAt > 400) && (e.button === 0 || e.button === 2))
            choose(level, index, false);
        });
      }
      item.node = node;
      element.appendChild(node);
    });
    element.addEventListener('mousedown', (e) => e.preventDefault());
    element.addEventListener('contextmenu', (e) => e.preventDefault());
    menus.appendChild(element);
    paintLevel(level);
    return level;
  }

  function paintLevel(level) {
    level.context.setTransform(ratio(), 0, 0, ratio(), 0, 0);
    level.items.forEach((item, index) => paintItem(level, index));
  }

  // The menu's panel under one item: white inside a grey frame. Items are painted over it.
  function paintPanel(level, top, height) {
    const c = level.context, w = level.width;
    c.fillStyle = '#fff';
    c.fillRect(0, top, w, height);
    c.fillStyle = kFrameColour;
    c.fillRect(0, top, 1, height);
    c.fillRect(w - 1, top, 1, height);
    if (top === 0) c.fillRect(0, 0, w, 1);
    if (top + height === level.height) c.fillRect(0, level.height - 1, w, 1);
  }

  function paintItem(level, index) {
    const item = level.items[index], c = level.context;
    const selected = index === level.highlighted;
    const rect = { left: 0, top: item.top, right: level.width, bottom: item.top + item.height };
    paintPanel(level, item.top, item.height);
    if (item.painted) {
      paintContext = c;
      paintClip = rect;  // each item is clipped to its rectangle, as on the desktop
      const state = (selected ? 1 : 0) | (item.checked && !item.submenu ? 8 : 0) | (item.default ? 32 : 0);
      call('menu_paint', item.id, rect.left, rect.top, rect.right, rect.bottom, state);
      paintContext = null;
      return;
    }
    // The standard look: a blue highlight, the text with its access key underlined.
    if (item.separator) {
      c.fillStyle = kSeparatorColour;
      c.fillRect(5, rect.top, level.width - 10, 1);
      return;
    }
    if (selected) {
      c.fillStyle = kHighlightBorder;
      c.fillRect(0, rect.top, level.width, item.height);
      c.fillStyle = kHighlightFill;
      c.fillRect(1, rect.top + 1, level.width - 2, item.height - 2);
    }
    const ink = selected ? '#fff' : '#000';
    const textX = 28;
    const shown = shownText(item.caption);
    drawText(c, textX, rect.top + 4, shown, item.default, ink, rect);
    const key = accessKeyIndex(item.caption);
    if (key >= 0) {
      const from = textX + textAdvance(shown.slice(0, key), item.default);
      c.fillStyle = selected ? 'rgb(223,237,246)' : ink;
      c.fillRect(from, rect.top + 16, textAdvance(shown[key], item.default), 1);
    }
    if (item.shortcut) {
      const w = textAdvance(item.shortcut, false);
      drawText(c, level.width - 14 - w, rect.top + 4, item.shortcut, false, ink, rect);
    }
    if (item.picture) {
      // Centred in a 17 pixel box at (6, 2); a checked item's picture sits in a sunken frame.
      const p = item.picture;
      const px = 6 + ((17 - p.width) >> 1), py = rect.top + 2 + ((17 - p.height) >> 1);
      if (item.checked) {
        c.fillStyle = selected ? 'rgb(161,189,206)' : 'rgb(236,236,236)';
        c.fillRect(5, rect.top + 1, 19, 20);
        c.fillStyle = selected ? 'rgb(148,180,200)' : 'rgb(224,224,224)';
        c.fillRect(6, rect.top + 2, 17, 18);
        c.fillStyle = 'rgb(171,171,171)';
        c.fillRect(7, rect.top, 15, 1); c.fillRect(7, rect.top + 21, 15, 1);
        c.fillRect(4, rect.top + 3, 1, 16); c.fillRect(24, rect.top + 3, 1, 16);
      }
      for (let yy = 0; yy < p.height; ++yy)
        for (let xx = 0; xx < p.width; ++xx) {
          const colour = p.pixels[yy * p.width + xx];
          if (colour === p.transparent) continue;
          c.fillStyle = colourCss(colour);
          c.fillRect(px + xx, py + yy, 1, 1);
        }
    }
    if (item.submenu) {
      c.fillStyle = selected ? '#fff' : 'rgb(95,95,95)';
      kArrow.forEach((row, dy) => [...row].forEach((cover, dx) => {
        c.globalAlpha = Number(cover) / 8;
        c.fillRect(level.width - 10 + dx, rect.top + 7 + dy, 1, 1);
      }));
      c.globalAlpha = 1;
    }
  }

  function highlight(level, index) {
    if (level.highlighted === index) return;
    const before = level.highlighted;
    level.highlighted = index;
    if (before >= 0) paintItem(level, before);
    if (index >= 0) {
      paintItem(level, index);
      level.element.setAttribute('aria-activedescendant', level.items[index].node.id);
    }
  }

  function closeChild(level) {
    if (!level.child) return;
    closeChild(level.child);
    level.child.element.remove();
    level.child = null;
    menu.levels.pop();
  }

  function openSubmenu(level, index, select) {
    const item = level.items[index];
    if (!item.submenu) return;
    if (level.child && level.child.id === item.id) return;
    closeChild(level);
    const child = openLevel(item.id, level.x + level.width - 1, level.y + item.top, level);
    if (!child) return;
    level.child = child;
    menu.levels.push(child);
    if (select) highlight(child, firstItem(child, 0, 1));
    child.element.focus();
  }

  function hover(level, index) {
    highlight(level, index);
    if (level.child && level.child.id !== level.items[index].id) closeChild(level);
    clearTimeout(level.openTimer);
    if (level.items[index].submenu) level.openTimer = setTimeout(() => { if (menu) openSubmenu(level, index, false); }, 200);
    level.element.focus();
  }

  function firstItem(level, from, step) {
    const n = level.items.length;
    for (let k = 0; k < n; ++k) {
      const i = ((from + step * k) % n + n) % n;
      if (!level.items[i].separator) return i;
    }
    return -1;
  }

  function choose(level, index, byKey) {
    const item = level.items[index];
    if (!item || item.separator) return;
    if (item.submenu) { openSubmenu(level, index, byKey); return; }
    closeMenu();
    call('menu_click', item.id);
  }

  function openMenu(x, y) {
    closeMenu();
    menu = { levels: [], openedAt: performance.now(), moved: false };
    const root = openLevel(Z._zelvik_menu_root(app), x, y, null);
    if (!root) { menu = null; return; }
    menu.levels.push(root);
    root.element.focus();
  }

  function closeMenu() {
    if (!menu) return;
    for (const level of menu.levels) { clearTimeout(level.openTimer); level.element.remove(); }
    menu = null;
    if (!ended && !box.open && !colourDialog.open) win.focus();
  }

  function menuKey(e) {
    const level = menu.levels[menu.levels.length - 1];
    e.preventDefault();
    switch (e.key) {
    case 'Escape':
      if (level.parent) { closeChild(level.parent); level.parent.element.focus(); } else closeMenu();
      return;
    case 'ArrowDown': highlight(level, firstItem(level, level.highlighted + 1, 1)); return;
    case 'ArrowUp': highlight(level, firstItem(level, level.highlighted < 0 ? -1 : level.highlighted - 1, -1)); return;
    case 'ArrowRight': if (level.highlighted >= 0) openSubmenu(level, level.highlighted, true); return;
    case 'ArrowLeft':
      if (level.parent) { closeChild(level.parent); level.parent.element.focus(); }
      return;
    case 'Home': highlight(level, firstItem(level, 0, 1)); return;
    case 'End': highlight(level, firstItem(level, -1, -1)); return;
    case 'Enter': case ' ': if (level.highlighted >= 0) choose(level, level.highlighted, true); return;
    default: break;
    }
    // Access keys: one item with the key is chosen; several take turns being highlighted.
    if (e.key.length !== 1) return;
    const wanted = e.key.toLowerCase();
    const matching = [];
    level.items.forEach((item, i) => {
      const k = accessKeyIndex(item.caption);
      if (!item.separator && k >= 0 && shownText(item.caption)[k].toLowerCase() === wanted) matching.push(i);
    });
    if (matching.length === 1) {
      highlight(level, matching[0]);
      choose(level, matching[0], true);
    } else if (matching.length > 1) {
      highlight(level, matching.find((i) => i > level.highlighted) ?? matching[0]);
    }
  }

  // ---------------------------------------------------------------- events of the panel
  function keyDown(e) {
    if (box.open || colourDialog.open) {
      // A modal box keeps the keys it does not use from the browser too (F5 would reload the page).
      if (/^F\d+$/.test(e.key) || e.ctrlKey || e.altKey) e.preventDefault();
      return;
    }
    if (ended) return;
    if (menu) { menuKey(e); return; }
    if (document.activeElement !== win) return;
    const code = keyCodes[e.code];
    if (code === undefined) return;
    // Every key the window handles stays with the program, F1, F5 and Ctrl+digits included.
    e.preventDefault();
    if (e.code in layoutKeys && !e.shiftKey && !e.ctrlKey && !e.altKey && e.key.length === 1) setKeyName(layoutKeys[e.code], e.key);
    call('key', code, modifiers(e));
  }
  document.addEventListener('keydown', keyDown, true);

  function setKeyName(which, name) {
    const bytes = Z.lengthBytesUTF8(name) + 1;
    const memory = Z._malloc(bytes);
    Z.stringToUTF8(name, memory, bytes);
    call('key_name', which, memory);
    Z._free(memory);
  }

  function clientPoint(e) {
    const r = client.getBoundingClientRect(), k = ratio();
    const clamp = (v) => Math.max(-32768, Math.min(32767, Math.floor(v)));
    return [clamp((e.clientX - r.left) * k), clamp((e.clientY - r.top) * k)];
  }
  let capturing = false;
  client.addEventListener('mousedown', (e) => {
    if (menu) { closeMenu(); return; }
    win.focus();
    e.preventDefault();
    const [x, y] = clientPoint(e);
    const button = e.button === 2 ? 1 : e.button === 1 ? 2 : 0;
    call('mouse_down', button, modifiers(e) | buttons(e) | (e.detail >= 2 ? ssDouble : 0), x, y);
    capturing = true;
  });
  document.addEventListener('mousemove', (e) => {
    if (drag) { dragTo(e); return; }
    if (!app || ended || menu) return;
    if (!capturing && e.target !== frame && e.target !== client) return;
    const [x, y] = clientPoint(e);
    call('mouse_move', modifiers(e) | buttons(e), x, y);
  });
  document.addEventListener('mouseup', (e) => {
    if (e.buttons === 0) capturing = false;
    drag = null;
  });
  client.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    if (!ended) openMenu(e.clientX, e.clientY);
  });
  document.addEventListener('mousedown', (e) => {
    if (menu && !e.target.closest('#menus')) { closeMenu(); }
  }, true);
  document.addEventListener('contextmenu', (e) => { if (e.target.closest('#desktop')) e.preventDefault(); });

  // Dragging the title bar moves the panel; dragging an edge or a corner resizes it.
  let drag = null;
  caption.addEventListener('mousedown', (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    win.focus();
    drag = { edge: '', x: e.clientX, y: e.clientY, bounds: bounds() };
  });
  for (const edge of document.querySelectorAll('.edge')) {
    edge.addEventListener('mousedown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      e.stopPropagation();
      win.focus();
      drag = { edge: edge.dataset.edge, x: e.clientX, y: e.clientY, bounds: bounds() };
    });
  }
  function bounds() {
    return { left: parseInt(win.style.left, 10), top: parseInt(win.style.top, 10),
      width: parseInt(win.style.width, 10), height: parseInt(win.style.height, 10) };
  }
  function dragTo(e) {
    const dx = Math.round(e.clientX - drag.x), dy = Math.round(e.clientY - drag.y), b = drag.bounds;
    if (!drag.edge) { call('drag_panel', b.left + dx, b.top + dy); return; }
    let { left, top, width, height } = b;
    if (drag.edge.includes('e')) width += dx;
    if (drag.edge.includes('s')) height += dy;
    if (drag.edge.includes('w')) { width = Math.max(8, width - dx); left = b.left + b.width - width; }
    if (drag.edge.includes('n')) { height = Math.max(27, height - dy); top = b.top + b.height - height; }
    call('resize_panel', left, top, width, height);
  }

  let lastViewport = '';
  function viewportChanged() {
    const key = `${document.documentElement.clientWidth}x${document.documentElement.clientHeight}@${ratio()}`;
    if (key === lastViewport) return;
    lastViewport = key;
    call('viewport', document.documentElement.clientWidth, document.documentElement.clientHeight, ratio());
  }
  window.addEventListener('resize', viewportChanged);
  win.addEventListener('blur', () => { capturing = false; });

  // ---------------------------------------------------------------- around the window
  function seedNow() {
    const d = new Date();
    return ((d.getUTCHours() * 60 + d.getUTCMinutes()) * 60 + d.getUTCSeconds()) * 1000 + d.getUTCMilliseconds();
  }
  let seed = 0;

  // A PNG of the frame with its seed and size in a text chunk, as zelvik-render's dumps carry theirs.
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  function textChunk(keyword, text) {
    const data = new TextEncoder().encode(keyword + '\0' + text);
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    chunk.set(new TextEncoder().encode('tEXt'), 4);
    chunk.set(data, 8);
    view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
    return chunk;
  }
  async function savePicture() {
    if (!app || ended || frame.width === 0 || frame.height === 0) return;
    const blob = await new Promise((resolve) => frame.toBlob(resolve, 'image/png'));
    if (!blob) return;
    const png = new Uint8Array(await blob.arrayBuffer());
    const words = `--size ${frame.width}x${frame.height} --seed ${seed}`;
    const ihdrEnd = 8 + 25;  // the signature, then the 13-byte header chunk
    const out = new Blob([png.subarray(0, ihdrEnd), textChunk('zelvik-render', words), png.subarray(ihdrEnd)], { type: 'image/png' });
    download(out, `zelvik-${seed}-${frame.width}x${frame.height}.png`);
  }
  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  $('save').addEventListener('click', () => { savePicture().catch(reportPageError); win.focus(); });

  let recorder = null, recordStart = 0, recordTimer = 0;
  function stopRecording() {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  }
  $('record').addEventListener('click', () => {
    if (recorder) { stopRecording(); return; }
    if (typeof MediaRecorder === 'undefined' || !frame.captureStream) { showBox('error', 'Zelvik', 'This browser cannot record the picture.'); return; }
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'].find((t) => MediaRecorder.isTypeSupported(t));
    if (!type) { showBox('error', 'Zelvik', 'This browser cannot record WebM.'); return; }
    const chunks = [];
    recorder = new MediaRecorder(frame.captureStream(), { mimeType: type });
    recorder.ondataavailable = (e) => { if (e.data.size) chunks.push(e.data); };
    recorder.onstop = () => {
      clearInterval(recordTimer);
      $('elapsed').textContent = '';
      $('record').textContent = 'Record';
      recorder = null;
      download(new Blob(chunks, { type: 'video/webm' }), `zelvik-${seed}.webm`);
    };
    recorder.start(1000);
    recordStart = performance.now();
    $('record').textContent = 'Stop';
    const tick = () => {
      const s = Math.floor((performance.now() - recordStart) / 1000);
      $('elapsed').textContent = `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
    };
    tick();
    recordTimer = setInterval(tick, 250);
    win.focus();
  });

  // ---------------------------------------------------------------- start
  function start() {
    ended = false;
    menu = null;
    boxQueue = [];
    if (app) { Z._zelvik_delete(app); app = 0; }
    $('ended').hidden = true;
    win.hidden = false;
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    lastViewport = `${vw}x${vh}@${ratio()}`;
    app = Z._zelvik_new(vw, vh, ratio());
    const wanted = params.get('seed');
    seed = wanted !== null && /^\d+$/.test(wanted) ? Number(wanted) % 4294967296 : seedNow();
    call('start', seed);
    if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
      navigator.keyboard.getLayoutMap().then((map) => {
        for (const [code, which] of Object.entries(layoutKeys)) if (map.get(code)) setKeyName(which, map.get(code));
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
  script.src = simd ? 'zelvik.js' : 'zelvik-plain.js';
  script.onload = () => {
    ZelvikModule({ zelvikHost: host }).then((module) => {
      Z = module;
      return document.fonts.load('12px ' + fontFamily).then(() => document.fonts.load('bold 12px ' + fontFamily));
    }).then(start).catch((error) => {
      $('notice').hidden = false;
      $('notice').textContent = 'Zelvik could not start here: ' + error;
    });
  };
  document.body.appendChild(script);
  window.zelvikPage = { simd, get ended() { return ended; }, memory: () => (Z ? Z.HEAPU8.buffer.byteLength : 0) };
})();
