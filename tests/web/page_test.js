// SPDX-License-Identifier: MIT
// page_test.js - the page in a real browser: the panel is the window, the menu is the desktop's
// menu to the pixel, the keys and the boxes behave as in the desktop app.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { test } = require('node:test');
const { open, decodePng, panelBox } = require('./browser.js');

const SIZE160 = '(n) Zelvik  { size = 160x160 }';
const BAR = 32;  // the page's bar below the desktop: a 1024x768 viewport gives a 1024x736 screen
const shots = process.env.ZELVIK_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'zelvik-shots-'));
const caption = (page) => page.textContent('#caption');
const waitCaption = (page, text) => page.waitForFunction((t) => document.getElementById('caption').textContent === t, text);

// The desktop's menu measured from the Qt app (Fusion, DejaVu Sans 9 pt): each level's width and height.
const desktopLevels = [
  ['top', 226, 312], ['Black Out', 224, 132], ['Clear screen', 250, 178], ['Moving speed', 172, 264],
  ['Color speed', 147, 198], ['Refresh rate', 196, 176], ['Wet effect', 183, 66], ['Brush style', 128, 88],
];

test('the page is the desktop and the panel is the window', async (t) => {
  const { page, problems, close } = await open('?seed=4321');
  t.after(close);

  await t.test('after load: the size caption, a 160x160 client, centred as the form places it', async () => {
    assert.equal(await caption(page), SIZE160);
    assert.equal(await page.$eval('#caption', (c) => getComputedStyle(c).whiteSpace), 'pre');
    assert.deepEqual(await panelBox(page), { left: (1024 - 168) >> 1, top: (768 - BAR - 187) >> 1, width: 168, height: 187 });
    await page.waitForFunction(() => document.getElementById('frame').dataset.size === '160x160');
  });

  await t.test('after a second the trail reaches all four quadrants of the frame', async () => {
    await page.waitForTimeout(1000);
    const { rows, width, height } = decodePng(await page.locator('#frame').screenshot());
    const quadrants = [0, 0, 0, 0];
    rows.forEach((row, y) => row.forEach((p, x) => {
      if (Math.max(...p) > 24) ++quadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
    }));
    assert.ok(quadrants.every((n) => n > 0), `coloured pixels per quadrant: ${quadrants}`);
  });

  await t.test('window keys act on the panel by the desktop rules', async () => {
    const before = await panelBox(page);
    await page.keyboard.press('ArrowLeft');
    await waitCaption(page, '37 (n) Zelvik');
    assert.equal((await panelBox(page)).left, before.left - 5);
    await page.keyboard.press('Shift+ArrowLeft');
    await waitCaption(page, '(n) Zelvik  { size = 168x160 }');
    const wider = await panelBox(page);
    assert.deepEqual([wider.left, wider.width], [before.left - 9, before.width + 8]);
    await page.keyboard.press('Control+Home');
    const smallest = await panelBox(page);
    assert.deepEqual([smallest.width, smallest.height], [104, 104]);
    assert.deepEqual([smallest.left, smallest.top], [512 - 52, (768 - BAR) / 2 - 52]);
    await page.keyboard.press('Control+ArrowRight');
    assert.equal((await panelBox(page)).left, 1024 - 104 - 1);
    await page.keyboard.press('Alt+ArrowLeft');
    await waitCaption(page, '37 (n) Zelvik');
    assert.equal((await panelBox(page)).left, 1024 - 104 - 1);
    await page.keyboard.press('End');
    await page.keyboard.press('Shift+ArrowDown');
    await waitCaption(page, '(n) Zelvik  { size = 96x85 }');
  });

  await t.test('dragging the title bar moves the panel; dragging an edge or a corner resizes it', async () => {
    const before = await panelBox(page);
    const text = await caption(page);
    await page.mouse.move(before.left + 30, before.top + 10);
    await page.mouse.down();
    await page.mouse.move(before.left + 60, before.top + 30, { steps: 3 });
    await page.mouse.up();
    const moved = await panelBox(page);
    assert.deepEqual(moved, { ...before, left: before.left + 30, top: before.top + 20 });
    assert.equal(await caption(page), text);
    const corner = await page.locator('.edge[data-edge="se"]').boundingBox();
    await page.mouse.move(corner.x + 5, corner.y + 5);
    await page.mouse.down();
    await page.mouse.move(corner.x + 25, corner.y + 15, { steps: 2 });
    await page.mouse.up();
    await waitCaption(page, `(n) Zelvik  { size = ${moved.width + 20 - 8}x${moved.height + 10 - 27} }`);
    const west = await page.locator('.edge[data-edge="w"]').boundingBox();
    await page.mouse.move(west.x + 4, west.y + 20);
    await page.mouse.down();
    await page.mouse.move(west.x + 14, west.y + 20);
    await page.mouse.up();
    const narrower = await panelBox(page);
    assert.deepEqual([narrower.left, narrower.width], [moved.left + 10, moved.width + 20 - 10]);
  });

  await t.test('browser keys reach the program: F5 and Ctrl+digits are not the browser\'s', async () => {
    // A listener after the page's own sees whether the page kept the key from the browser.
    await page.evaluate(() => {
      window.kept = [];
      window.addEventListener('keydown', (e) => window.kept.push(`${e.code}:${e.defaultPrevented}`));
    });
    for (const key of ['F6', 'F6', 'Control+Digit2', 'Shift+F3', 'Control+Digit1', 'F1']) await page.keyboard.press(key);
    await page.waitForSelector('#box[open]');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('box').open);
    await page.keyboard.press('F5');
    await page.waitForSelector('#colour[open]');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('colour').open);
    assert.deepEqual(await page.evaluate(() => window.kept.filter((k) => /^(F\d|Digit)/.test(k))),
      ['F6:true', 'F6:true', 'Digit2:true', 'F3:true', 'Digit1:true', 'F1:true', 'F5:true']);
    await page.keyboard.press('Control+1');  // a shortcut: the caption stays
    await page.keyboard.press('KeyA');
    await waitCaption(page, '65 (n) Zelvik');
    await page.keyboard.press('Digit1');  // "&None" of Moving speed: consumed, caption unchanged
    assert.equal(await caption(page), '65 (n) Zelvik');
  });

  await t.test('the right-click menu is painted as the desktop paints it, with its sizes', async () => {
    await page.keyboard.press('Shift+End');
    await page.keyboard.press('Control+Home');
    await page.click('#frame', { button: 'right', position: { x: 10, y: 10 } });
    await page.waitForSelector('#menus > .menu');
    const shot = path.join(shots, 'web-menu.png');
    await page.screenshot({ path: shot });
    execFileSync('python3', [path.join(__dirname, '../e2e/menu_look.py'), 'gradients', shot], { stdio: 'pipe' });
    const sizes = [];
    const top = await page.$eval('#menus > .menu', (m) => [m.offsetWidth, m.offsetHeight]);
    sizes.push(['top', ...top]);
    const labels = await page.$$eval('#menus > .menu [aria-haspopup=menu]', (items) => items.map((i) => i.getAttribute('aria-label')));
    for (const label of labels) {
      await page.hover(`#menus > .menu:first-child [aria-label="${label}"]`);
      await page.waitForFunction(() => document.querySelectorAll('#menus > .menu').length === 2);
      if (label === 'Refresh rate') await page.screenshot({ path: path.join(shots, 'web-submenu.png') });
      sizes.push([label, ...await page.$eval('#menus > .menu:nth-child(2)', (m) => [m.offsetWidth, m.offsetHeight])]);
    }
    assert.deepEqual(sizes, desktopLevels);
    // The round check box of "Mirror" exactly as the desktop draws it, the four pixels it leaves
    // unpainted included ('#' outline, 'o' fill, '.' the gradient below).
    const mirror = await page.locator('#menus [aria-label="Mirror"]').boundingBox();
    const { rows: cell } = decodePng(await page.screenshot({ clip: { x: mirror.x + 2, y: mirror.y + 2, width: 10, height: 19 } }));
    const mask = cell.map((row) => row.map((p) => (p.join() === '0,0,0' ? '#' : p.join() === '233,233,128' ? 'o' : '.')).join(''));
    assert.deepEqual(mask, ['...####...', '..######..', '..##oo##..', '.##oooo##.', '.##oooo##.', '##.oooo.##',
      '##oooooo##', '##oooooo##', '##oooooo##', '##oooooo##', '##oooooo##', '##oooooo##', '##oooooo##', '##.oooo.##',
      '.##oooo##.', '.##oooo##.', '..##oo##..', '..######..', '...####...']);
    // The submenu's highlighted first item, through the keyboard, against the same formula.
    await page.keyboard.press('Escape');
    await page.keyboard.press('r');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const highlighted = path.join(shots, 'web-highlighted.png');
    await page.screenshot({ path: highlighted });
    execFileSync('python3', [path.join(__dirname, '../e2e/menu_look.py'), 'gradients', highlighted, 'highlighted'], { stdio: 'pipe' });
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    assert.equal(await page.$$eval('#menus > .menu', (m) => m.length), 0);
  });

  await t.test('F6 turns the blur on and the menu shows its check', async () => {
    await page.keyboard.press('F6');
    await page.click('#frame', { button: 'right', position: { x: 10, y: 10 } });
    const blur = page.locator('#menus [aria-label="Blur"]');
    assert.equal(await blur.getAttribute('aria-checked'), 'true');
    assert.equal(await blur.getAttribute('role'), 'menuitemcheckbox');
    assert.equal(await page.locator('#menus [aria-label="20 fps"]').count(), 0);
    // The round check box of a checked switch, filled (233, 233, 128), in the item's left column.
    const box = await blur.boundingBox();
    const { rows } = decodePng(await page.screenshot({ clip: { x: box.x, y: box.y, width: 14, height: box.height } }));
    assert.deepEqual(rows[11][7], [233, 233, 128]);
    await page.keyboard.press('Escape');
  });

  await t.test('F1 opens the About box and Enter closes it', async () => {
    await page.keyboard.press('F1');
    await page.waitForSelector('#box[open]');
    assert.equal(await page.textContent('#box .title'), 'Zelvik 1.5');
    assert.match(await page.textContent('#box .text'), /Use arrow key, Home with Ctrl and Shift!\nAlt-PrintScreen - me to clipboard/);
    await page.screenshot({ path: path.join(shots, 'web-about.png') });
    // The box keeps F5 from the browser: no reload, the box stays open.
    await page.evaluate(() => { window.stillHere = true; });
    await page.keyboard.press('F5');
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => [window.stillHere, document.getElementById('box').open]), [true, true]);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('box').open);
    await page.keyboard.press('KeyB');
    await waitCaption(page, '66 (n) Zelvik');
  });

  await t.test('Escape with the menu open closes only the menu; then Escape ends the window', async () => {
    await page.click('#frame', { button: 'right', position: { x: 10, y: 10 } });
    await page.waitForSelector('#menus > .menu');
    await page.keyboard.press('Escape');
    assert.equal(await page.$$eval('#menus > .menu', (m) => m.length), 0);
    assert.equal(await page.isVisible('#window'), true);
    assert.equal(await caption(page), '66 (n) Zelvik');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#window', { state: 'hidden' });
    assert.equal(await page.isVisible('#again'), true);
    await page.click('#again');
    await waitCaption(page, SIZE160);
  });

  await t.test('no console error, no uncaught exception, no failed request', () => {
    assert.deepEqual(problems, []);
  });
});

test('the colour dialog: 15 greys, OK repaints in the colour, Cancel keeps it', async (t) => {
  const { page, problems, close } = await open('?seed=1');
  t.after(close);
  await page.waitForTimeout(300);
  await page.keyboard.press('F5');
  await page.waitForSelector('#colour[open]');
  const greys = await page.$$eval('#customs button', (b) => b.map((x) => x.dataset.hex));
  assert.equal(greys.length, 15);
  assert.deepEqual([greys[0], greys[14]], ['#111111', '#ffffff']);
  await page.click('#customs button:nth-child(3)');
  await page.keyboard.press('Enter');
  await waitCaption(page, SIZE160);
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  assert.deepEqual(rows[1][1], [0x33, 0x33, 0x33]);
  await page.keyboard.press('KeyA');
  await page.keyboard.press('F5');
  await page.waitForSelector('#colour[open]');
  await page.click('#customs button:nth-child(9)');
  await page.click('#colour button[value=cancel]');
  await page.waitForTimeout(100);
  assert.equal(await caption(page), '65 (n) Zelvik');
  assert.deepEqual(problems, []);
});

test('a viewport too large for the frame takes the error path and recovers', async (t) => {
  const { page, problems, close } = await open('?seed=2');
  t.after(close);
  // Drag a corner until the frame is beyond what the page may allocate.
  const edge = page.locator('.edge[data-edge="se"]');
  const b = await edge.boundingBox();
  await page.mouse.move(b.x + 2, b.y + 2);
  await page.mouse.down();
  await page.mouse.move(b.x + 20000, b.y + 16000, { steps: 1 });
  await page.mouse.up();
  await page.waitForSelector('#box[open]');
  assert.match(await page.textContent('#box .text'), /memory/i);
  await page.keyboard.press('Enter');
  // The canvas takes the frame's size when the frame is next shown, at the next display frame; on a
  // busy machine that came more than 5 s after the box now and then, so the wait is the usual one.
  await page.waitForFunction(() => document.getElementById('frame').dataset.size === '0x0');
  await page.keyboard.press('Control+Home');
  await waitCaption(page, '(n) Zelvik  { size = 96x77 }');
  await page.waitForTimeout(300);
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  assert.ok(rows.some((row) => row.some((p) => Math.max(...p) > 24)), 'the picture is back');
  assert.deepEqual(problems, []);
});

test('Save picture and Record: a PNG with its seed and size, a WebM with the elapsed time shown', async (t) => {
  const { page, problems, close } = await open('?seed=777');
  t.after(close);
  await page.waitForTimeout(500);
  const [picture] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const png = fs.readFileSync(await picture.path());
  assert.equal(picture.suggestedFilename(), 'zelvik-777-160x160.png');
  const text = png.indexOf(Buffer.from('tEXtzelvik-render\0'));
  assert.ok(text > 0, 'no zelvik-render text chunk');
  const length = png.readUInt32BE(text - 4);
  assert.equal(png.toString('latin1', text + 4, text + 4 + length), 'zelvik-render\0--size 160x160 --seed 777');
  const { width, height } = decodePng(png);
  assert.deepEqual([width, height], [160, 160]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'window');

  await page.click('#record');
  await page.waitForFunction(() => /^0:0[1-9]$/.test(document.getElementById('elapsed').textContent));
  const [video] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const webm = fs.readFileSync(await video.path());
  assert.equal(webm.readUInt32BE(0), 0x1A45DFA3);  // the EBML header of a WebM file
  assert.ok(webm.length > 1000);
  assert.equal(await page.textContent('#elapsed'), '');
  assert.deepEqual(problems, []);
});

test('a browser without WebAssembly SIMD gets the plain build', async (t) => {
  const withoutSimd = () => {
    const validate = WebAssembly.validate;
    // The page's probe is the only module it validates with a SIMD instruction (prefix 0xFD).
    WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0xFD) && validate(bytes);
  };
  const { page, problems, close } = await open('?seed=99', undefined, withoutSimd);
  t.after(close);
  assert.equal(await page.evaluate(() => window.zelvikPage.build.simd), false);
  assert.ok(await page.$('script[src="zelvik-plain.js"]'));
  assert.equal(await page.textContent('#caption'), SIZE160);
  await page.keyboard.press('F6');
  await page.waitForTimeout(600);
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  assert.ok(rows.some((row) => row.some((p) => Math.max(...p) > 24)), 'the plain build draws');
  assert.deepEqual(problems, []);
});

test('the left button and a finger put the pen where they are, and dragging leads it', async (t) => {
  const { page, problems, close } = await open('?seed=3');
  t.after(close);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  await page.keyboard.press('Digit1');     // "&None": the pen stands still where it is put
  await page.keyboard.press('F2');         // no mirror: one stamp a point
  const client = await page.locator('#client').boundingBox();
  const inked = async (x, y) => {
    const { rows } = decodePng(await page.locator('#frame').screenshot());
    return Math.max(...rows[y][x]) > 24;
  };
  await page.mouse.move(client.x + 20, client.y + 30);
  await page.mouse.down();
  await page.waitForTimeout(200);
  assert.equal(await inked(20, 30), true, 'a press puts the pen under the pointer');
  await page.mouse.move(client.x + 120, client.y + 40, { steps: 4 });
  await page.waitForTimeout(200);
  await page.mouse.up();
  assert.equal(await inked(120, 40), true, 'a drag leads the pen');
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x: client.x + x, y: client.y + y }] });
  await touch('touchStart', 40, 130);
  await touch('touchMove', 60, 140);
  await page.waitForTimeout(200);
  await touch('touchEnd');
  assert.equal(await inked(60, 140), true, 'a finger leads the pen too');
  assert.deepEqual(problems, []);
});

test('on a scaled screen the client is counted in device pixels, one frame pixel on each', async (t) => {
  const { page, problems, close } = await open('?seed=4', undefined, null, 2);
  t.after(close);
  assert.equal(await caption(page), '(n) Zelvik  { size = 320x320 }');
  assert.deepEqual(await panelBox(page), { left: (1024 - 168) >> 1, top: (768 - BAR - 187) >> 1, width: 168, height: 187 });
  await page.waitForTimeout(300);
  assert.deepEqual(await page.$eval('#frame', (f) => [f.dataset.size, f.style.width, f.style.height]),
    ['320x320', '160px', '160px']);
  await page.keyboard.press('Shift+ArrowLeft');
  await waitCaption(page, '(n) Zelvik  { size = 336x320 }');
  assert.deepEqual(problems, []);
});
