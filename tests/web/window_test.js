// SPDX-License-Identifier: MIT
// window_test.js - the page as a web page: its controls beside the panel, never over it or the menu;
// the keyboard in and out of the panel; the menu by key, finger and button; the title bar; seeds.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { open, decodePng, panelBox } = require('./browser.js');

const BAR = 32;
const SIZE160 = '(n) Zelvik  { size = 160x160 }';
const caption = (page) => page.textContent('#caption');
const waitCaption = (page, text) => page.waitForFunction((t) => document.getElementById('caption').textContent === t, text);
const menuLevels = (page) => page.$$eval('#menus > .menu', (m) => m.map((x) => ({ left: x.offsetLeft, top: x.offsetTop,
  width: x.offsetWidth, height: x.offsetHeight })));
const active = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);

test('the page\'s controls never cover the menu or the panel', async (t) => {
  const { page, problems, close } = await open('?seed=11');
  t.after(close);
  const downloads = [];
  page.on('download', (d) => downloads.push(d.suggestedFilename()));
  // Where the bar's Save picture button once lay over "Experimental3".
  await page.click('#frame', { button: 'right', position: { x: 76, y: 77 } });
  await page.hover('#menus > .menu:first-child [aria-label="Moving speed"]');
  await page.waitForFunction(() => document.querySelectorAll('#menus > .menu').length === 2);
  const item = await page.locator('#menus [aria-label="Experimental3"]').boundingBox();
  assert.equal(await page.evaluate(([x, y]) => document.elementFromPoint(x, y).getAttribute('aria-label'),
    [item.x + item.width - 4, item.y + item.height / 2]), 'Experimental3', 'the "=" at the item\'s right end is the menu\'s');
  await page.click('#menus [aria-label="Experimental3"]');
  await page.click('#frame', { button: 'right', position: { x: 76, y: 77 } });
  await page.hover('#menus > .menu:first-child [aria-label="Moving speed"]');
  await page.waitForFunction(() => document.querySelectorAll('#menus > .menu').length === 2);
  assert.equal(await page.getAttribute('#menus [aria-label="Experimental3"]', 'aria-checked'), 'true');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.deepEqual(downloads, []);

  // Snapped to the bottom right, the whole client stays above the bar.
  await page.keyboard.press('Control+ArrowRight');
  await page.keyboard.press('Control+ArrowDown');
  const box = await panelBox(page);
  assert.deepEqual([box.left, box.top], [1024 - 168 - 1, 768 - BAR - 187 - 1]);
  const corner = await page.locator('#client').boundingBox();
  assert.deepEqual(await page.evaluate(([x, y]) => {
    const at = document.elementFromPoint(x, y);
    return [at.closest('#window') !== null, at.closest('#bar') !== null];
  }, [corner.x + corner.width - 1, corner.y + corner.height - 1]), [true, false]);
  assert.deepEqual(problems, []);
});

test('the keyboard: into and out of the panel, browser keys, and the menu by key', async (t) => {
  const { page, problems, close } = await open('?seed=12');
  t.after(close);
  assert.equal(await active(page), 'window');
  await page.evaluate(() => {
    window.kept = [];
    window.addEventListener('keydown', (e) => window.kept.push(`${e.code}:${e.defaultPrevented}`));
  });

  // Tab leaves the panel after its code reached the caption; the control it reaches shows its focus.
  await page.keyboard.press('Tab');
  assert.equal(await caption(page), '9 (n) Zelvik');
  assert.equal(await active(page), 'menu-button');
  assert.equal(await page.$eval('#menu-button', (b) => getComputedStyle(b).outlineStyle), 'solid');
  assert.equal(await page.$eval('#window', (w) => w.classList.contains('inactive')), true);
  await page.keyboard.press('Tab');
  assert.equal(await active(page), 'save');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await active(page), 'window');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await caption(page), '9 (n) Zelvik');
  assert.notEqual(await active(page), 'window');
  // A press on the empty desktop gives the panel the keyboard again.
  await page.mouse.click(5, 300);
  assert.equal(await active(page), 'window');

  // Reload, the address bar, find, print and zoom stay the browser's; the caption sees them.
  await page.evaluate(() => { window.kept = []; window.stillHere = true; });
  const browserKeys = [['Control+KeyL', 76], ['Control+KeyF', 70], ['Control+KeyP', 80], ['Control+Equal', 187],
    ['Control+Minus', 189], ['Control+Digit0', 48], ['Control+KeyR', 82]];
  for (const [key, code] of browserKeys) {
    await page.keyboard.press(key);
    assert.equal(await caption(page), `${code} (n) Zelvik`, key);
  }
  assert.equal(await page.evaluate(() => window.stillHere), true);
  assert.deepEqual(await page.evaluate(() => window.kept.filter((k) => !/^Control/.test(k))),
    ['KeyL:false', 'KeyF:false', 'KeyP:false', 'Equal:false', 'Minus:false', 'Digit0:false', 'KeyR:false']);

  // Shift+F10 and the context-menu key reach the caption, then open the menu at the client's corner.
  const client = await page.locator('#client').boundingBox();
  for (const [key, code] of [['Shift+F10', 121], ['ContextMenu', 93]]) {
    await page.keyboard.press(key);
    await page.waitForSelector('#menus > .menu');
    assert.equal(await caption(page), `${code} (n) Zelvik`, key);
    const [level] = await menuLevels(page);
    assert.deepEqual([level.left, level.top], [client.x, client.y], key);
    await page.keyboard.press('Escape');
    assert.deepEqual(await menuLevels(page), []);
    assert.equal(await active(page), 'window');
  }
  assert.deepEqual(problems, []);
});

test('a finger held on the client and the Menu button open the menu', async (t) => {
  const { page, problems, close } = await open('?seed=13');
  t.after(close);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const client = await page.locator('#client').boundingBox();
  const at = { x: client.x + 40, y: client.y + 50 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await page.waitForTimeout(200);
  assert.deepEqual(await menuLevels(page), [], 'a short touch is no long press');
  await page.waitForSelector('#menus > .menu', { timeout: 2000 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const [held] = await menuLevels(page);
  assert.deepEqual([held.left, held.top], [at.x, at.y]);
  await page.keyboard.press('Escape');
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false });

  // The button opens the menu above it and says so; Escape gives the button its focus back.
  const button = await page.locator('#menu-button').boundingBox();
  await page.click('#menu-button');
  const [above] = await menuLevels(page);
  assert.equal(above.left, button.x);
  assert.ok(above.top + above.height <= button.y, `the menu ends at ${above.top + above.height}, the button starts at ${button.y}`);
  assert.equal(await page.getAttribute('#menu-button', 'aria-expanded'), 'true');
  await page.keyboard.press('Escape');
  assert.equal(await page.getAttribute('#menu-button', 'aria-expanded'), 'false');
  assert.equal(await active(page), 'menu-button');
  // By keyboard it opens with its first item highlighted; a command gives the panel the keyboard.
  await page.keyboard.press('Enter');
  await page.waitForSelector('#menus > .menu[aria-activedescendant]');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');  // "Sharp color"
  assert.equal(await active(page), 'window');
  assert.deepEqual(problems, []);
});

test('a smaller desktop pulls the title bar back in; the window keys still go anywhere', async (t) => {
  const { page, problems, close } = await open('?seed=14');
  t.after(close);
  await page.keyboard.press('Control+ArrowRight');
  await page.keyboard.press('Control+ArrowDown');
  await waitCaption(page, '40 (n) Zelvik');
  await page.setViewportSize({ width: 700, height: 500 });
  await page.waitForFunction(() => document.getElementById('window').offsetLeft === 700 - 168);
  const box = await panelBox(page);
  assert.deepEqual([box.left, box.top, box.width, box.height], [700 - 168, 500 - BAR - 4 - 19, 168, 187]);
  assert.equal(await caption(page), '40 (n) Zelvik', 'a move only');
  await page.keyboard.press('Control+ArrowDown');
  assert.equal((await panelBox(page)).top, 500 - BAR - 187 - 1);
  for (let i = 0; i < 60; ++i) await page.keyboard.press('ArrowRight');
  assert.equal((await panelBox(page)).left, 700 - 168 + 300, 'the keys may put the panel off the desktop');
  assert.deepEqual(problems, []);
});

test('the title bar cuts a long caption with an ellipsis and closes the window', async (t) => {
  const { page, problems, close } = await open('?seed=15');
  t.after(close);
  await page.keyboard.press('Control+Home');
  await waitCaption(page, '(n) Zelvik  { size = 96x77 }');
  assert.deepEqual(await page.$eval('#caption', (c) => [c.scrollWidth > c.clientWidth, getComputedStyle(c).textOverflow]),
    [true, 'ellipsis']);
  const bar = await page.locator('#titlebar').boundingBox();
  await page.screenshot({ path: `${process.env.ZELVIK_WEB_SHOTS || require('node:os').tmpdir()}/web-titlebar.png`,
    clip: { x: bar.x - 6, y: bar.y - 6, width: bar.width + 12, height: bar.height + 30 } });
  assert.deepEqual(await page.$$eval('#save, #record', (b) => b.map((x) => x.disabled)), [false, false]);
  await page.click('#close');
  await page.waitForSelector('#window', { state: 'hidden' });
  assert.equal(await page.isVisible('#again'), true);
  // Nothing runs: nothing to save or record.
  assert.deepEqual(await page.$$eval('#save, #record', (b) => b.map((x) => x.disabled)), [true, true]);
  await page.click('#again');
  await waitCaption(page, SIZE160);
  assert.deepEqual(await page.$$eval('#save, #record', (b) => b.map((x) => x.disabled)), [false, false]);
  assert.deepEqual(problems, []);
});

test('seeds: what zelvik-render takes, or a notice and the clock\'s seed; any ?stats', async (t) => {
  const cases = [
    ['?seed=0', null], ['?seed=86399999', null], ['?seed=007', null],
    ['?seed=86400000', '"86400000" is not a seed'], ['?seed=99999999999999', '"99999999999999" is not a seed'],
    ['?seed=-1', '"-1" is not a seed'], ['?seed=12.5', '"12.5" is not a seed'], ['?seed=', '"" is not a seed'],
    ['?seed=' + '9'.repeat(400), '"99999999999999999999..." is not a seed'],
  ];
  for (const [query, notice] of cases) {
    const { page, problems, console: lines, close } = await open(query);
    try {
      const shown = await page.$$eval('#notices .notice span', (n) => n.map((x) => x.textContent));
      if (notice === null) {
        assert.deepEqual(shown, [], query);
      } else {
        assert.equal(shown.length, 1, query);
        assert.ok(shown[0].startsWith(notice) && shown[0].includes('0 to 86399999'), `${query}: ${shown[0]}`);
        assert.ok(lines.some((l) => l.startsWith('zelvik: ?seed=')), `${query}: a console line`);
      }
      if (query.length > 400) {
        // The picture's file and its text chunk carry the clock's seed, one the player takes.
        const [picture] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
        const [, seed] = /^zelvik-(\d+)-160x160\.png$/.exec(picture.suggestedFilename());
        assert.ok(Number(seed) < 86400000, picture.suggestedFilename());
        const png = fs.readFileSync(await picture.path()).toString('latin1');
        assert.ok(png.includes(`zelvik-render\0--size 160x160 --seed ${seed}`));
        await page.click('#notices button');
        assert.equal(await page.$$eval('#notices .notice', (n) => n.length), 0);
      }
      assert.deepEqual(problems, [], query);
    } finally {
      await close();
    }
  }
  const { page, console: lines, close } = await open('?stats=0&seed=1');
  t.after(close);
  await page.waitForFunction(() => true);
  await new Promise((resolve) => setTimeout(resolve, 2300));
  assert.ok(lines.some((l) => /^zelvik: \d+ ticks\/s$/.test(l)), '?stats=0 prints the ticks');
});

test('screen readers: commands are plain items, shortcuts in standard names', async (t) => {
  const { page, problems, close } = await open('?seed=16');
  t.after(close);
  await page.click('#frame', { button: 'right', position: { x: 10, y: 10 } });
  const item = (label) => page.$eval(`#menus [aria-label="${label}"]`, (n) => [n.getAttribute('role'),
    n.getAttribute('aria-checked'), n.getAttribute('aria-keyshortcuts')]);
  assert.deepEqual(await item('Mirror'), ['menuitemcheckbox', 'true', 'F2']);
  assert.deepEqual(await item('About...'), ['menuitem', null, 'F1']);
  assert.deepEqual(await item('Exit'), ['menuitem', null, 'Escape']);
  await page.hover('#menus > .menu:first-child [aria-label="Black Out"]');
  await page.waitForFunction(() => document.querySelectorAll('#menus > .menu').length === 2);
  assert.deepEqual(await item('none'), ['menuitemradio', 'true', 'Control+1']);
  await page.hover('#menus > .menu:first-child [aria-label="Clear screen"]');
  await page.waitForFunction(() => document.querySelector('#menus [aria-label="Clear now"]') !== null);
  assert.deepEqual(await item('Clear now'), ['menuitem', null, '`']);
  assert.deepEqual(await item('10 sec'), ['menuitemradio', 'false', 'Shift+F2']);
  assert.deepEqual(await item('Clear allways'), ['menuitemcheckbox', 'false', 'Shift+F7']);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.deepEqual(problems, []);
});

test('at two device pixels a pixel the round check box is drawn in device pixels, as the desktop draws curves', async (t) => {
  const { page, problems, close } = await open('?seed=17', undefined, null, 2);
  t.after(close);
  await page.click('#frame', { button: 'right', position: { x: 10, y: 10 } });
  const mirror = await page.locator('#menus [aria-label="Mirror"]').boundingBox();
  const { rows } = decodePng(await page.screenshot({ clip: { x: mirror.x + 2, y: mirror.y + 2, width: 10, height: 19 } }));
  assert.equal(rows.length, 38);
  const mask = rows.map((row) => row.map((p) => (p.join() === '0,0,0' ? '#' : p.join() === '233,233,128' ? 'o' : '.')).join(''));
  // Two by two blocks would make every odd row and column repeat the one before it.
  const blocky = mask.every((row, y) => (y % 2 === 0 || row === mask[y - 1]) && [...row].every((c, x) => x % 2 === 0 || c === row[x - 1]));
  assert.equal(blocky, false, mask.join('\n'));
  assert.equal(mask[19].startsWith('##'), true, 'the outline is 2 pixels (4 device pixels) wide at the middle: ' + mask[19]);
  assert.equal(mask[19].slice(4, 16), 'oooooooooooo');
  assert.deepEqual(problems, []);
});

test('the colour dialog: one Tab stop for the custom colours, arrows inside, the form\'s colours', async (t) => {
  const { page, problems, close } = await open('?seed=18');
  t.after(close);
  await page.keyboard.press('F5');
  await page.waitForSelector('#colour[open]');
  assert.equal(await page.textContent('label[for=picker]'), 'Color:');
  const labels = await page.$$eval('#customs button', (b) => b.map((x) => x.getAttribute('aria-label')));
  assert.deepEqual([labels.length, labels[0], labels[14]], [15, 'colorA=111111', 'colorO=FFFFFF']);
  // Tab stops in the dialog: one swatch, the chooser, OK and Cancel (the browser's own between).
  const stops = [];
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    stops.push(await page.evaluate(() => {
      const at = document.activeElement;
      return at.closest('dialog') ? at.getAttribute('aria-label') || at.id || at.value : null;
    }));
  }
  assert.deepEqual(stops.filter((s) => s !== null), ['cancel', 'colorA=111111', 'picker', 'ok', 'cancel']);
  await page.focus('#customs [tabindex="0"]');
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'colorH=888888');
  assert.deepEqual(await page.$$eval('#customs [aria-checked=true]', (b) => b.map((x) => x.getAttribute('aria-label'))),
    ['colorH=888888']);
  await page.keyboard.press('Enter');
  await waitCaption(page, SIZE160);
  await page.waitForTimeout(100);
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  assert.deepEqual(rows[1][1], [0x88, 0x88, 0x88]);
  assert.deepEqual(problems, []);
});
