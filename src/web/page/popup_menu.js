// SPDX-License-Identifier: MIT
// popup_menu.js - the popup menu on the page: levels laid out as the desktop's menu style lays
// them out, painted items drawn by the program's own item painter, standard items in the
// desktop's look, mouse and keyboard as in a desktop menu, and roles for screen readers.
import { textAdvance, textBounds, shownText, accessKeyIndex, drawText, colourCss } from './menu_font.js';

// program: levelItems(id) (a promise of the level's items, id 0 for the top level, as the program
// gave them when the level opened), measure(item, width, height) and paint(item, rect, state) by
// the program's own item handlers, choose(item), ratio(), onClosed(opener).
export function createPopupMenu(container, program) {
  let menu = null;      // the open menu: its levels, outermost first
  let painting = null;  // the canvas and clip of the item the program is painting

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
      if (item.widened) width = program.measure(item, width, item.height);
      widest = Math.max(widest, width);
      if (item.shortcut) tab = Math.max(tab, textAdvance(item.shortcut, false));
    }
    return { width: widest + tab, height: y, check };
  }

  function openLevel(levelId, items, x, y, parent) {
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
    canvas.width = Math.round(size.width * program.ratio());
    canvas.height = Math.round(size.height * program.ratio());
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
        // Only items that can show a mark are check boxes or radio buttons; commands are plain items.
        const checkable = item.checkable && !item.submenu;
        node.setAttribute('role', checkable ? (item.radio ? 'menuitemradio' : 'menuitemcheckbox') : 'menuitem');
        if (checkable) node.setAttribute('aria-checked', String(item.checked));
        if (item.submenu) node.setAttribute('aria-haspopup', 'menu');
        node.setAttribute('aria-label', shownText(item.caption));
        if (item.keys) node.setAttribute('aria-keyshortcuts', item.keys);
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
    container.appendChild(element);
    paintLevel(level);
    return level;
  }

  function paintLevel(level) {
    level.context.setTransform(program.ratio(), 0, 0, program.ratio(), 0, 0);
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
      painting = { context: c, clip: rect };  // each item is clipped to its rectangle, as on the desktop
      const state = (selected ? 1 : 0) | (item.checked && !item.submenu ? 8 : 0) | (item.default ? 32 : 0);
      program.paint(item, rect, state);
      painting = null;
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

  async function openSubmenu(level, index, select) {
    const item = level.items[index];
    if (!item.submenu) return;
    if (level.child && level.child.id === item.id) return;
    if (level.opening === item.id) return;
    closeChild(level);
    level.opening = item.id;
    const items = await program.levelItems(item.id);
    const stillWanted = level.opening === item.id && menu && menu.levels.includes(level) && level.highlighted === index;
    level.opening = null;
    if (!items || !stillWanted || level.child) {
      replayEarlyKeys();
      return;
    }
    const child = openLevel(item.id, items, level.x + level.width - 1, level.y + item.top, level);
    level.child = child;
    menu.levels.push(child);
    if (select) highlight(child, firstItem(child, 0, 1));
    child.element.focus();
    replayEarlyKeys();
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
    menu.opener = null;  // a command is for the program: the panel gets the keyboard
    closeMenu();
    program.choose(item);
  }

  // opener: the element that had the keyboard, which gets it back when the menu closes.
  async function openMenu(x, y, opener, selectFirst) {
    closeMenu();
    const opening = { levels: [], openedAt: performance.now(), moved: false, opener, early: [] };
    menu = opening;  // open from now on: keys wait for it
    const items = await program.levelItems(0);
    if (menu !== opening) return;
    if (!items) { closeMenu(); return; }
    const root = openLevel(0, items, x, y, null);
    menu.levels.push(root);
    if (selectFirst) highlight(root, firstItem(root, 0, 1));
    root.element.focus();
    replayEarlyKeys();
  }

  // Keys pressed while a level was opening, in their order.
  function replayEarlyKeys() {
    if (!menu) return;
    for (const key of menu.early.splice(0)) {
      if (!menu) return;
      menuKey(key);
    }
  }

  function closeMenu() {
    if (!menu) return;
    for (const level of menu.levels) { clearTimeout(level.openTimer); level.element.remove(); }
    const opener = menu.opener;
    menu = null;
    program.onClosed(opener);
  }

  function menuKey(e) {
    const level = menu.levels[menu.levels.length - 1];
    e.preventDefault();
    if (!level || menu.levels.some((l) => l.opening)) {  // a level is still opening: the keys wait for it
      menu.early.push({ key: e.key, preventDefault() {} });
      return;
    }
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

  return {
    open: openMenu,
    close: closeMenu,
    key: menuKey,
    isOpen: () => menu !== null,
    painting: () => painting,
    // A press outside the menu closes it and goes no further, as on the desktop. True if it did.
    pressed(target) {
      if (!menu || container.contains(target)) return false;
      closeMenu();
      return true;
    },
  };
}
