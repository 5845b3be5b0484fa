// SPDX-License-Identifier: MIT
// faults_test.js - what goes wrong, and what the page then does: frames beyond the canvas's bounds,
// the module's memory above 2 GiB, and a module, font or worker that cannot be had.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { open, serve, decodePng, inProgram } = require('./browser.js');

const waitCaption = (page, text) => page.waitForFunction((t) => document.getElementById('caption').textContent === t, text);
const inked = async (page) => {
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  return rows.some((row) => row.some((p) => Math.max(...p) > 24));
};

test('a frame beyond the canvas\'s bounds takes the allocation-failure path and recovers', async (t) => {
  // More bytes than the page allows; wider than any canvas side (70152 pixels, about 600 MB).
  for (const [dx, dy, client] of [[20000, 16000, null], [70160 - 168, 2960 - 187, '70152x2933']]) {
    const { page, problems, close } = await open('?seed=2');
    try {
      const edge = await page.locator('.edge[data-edge="se"]').boundingBox();
      await page.mouse.move(edge.x + 2, edge.y + 2);
      await page.mouse.down();
      await page.mouse.move(edge.x + 2 + dx, edge.y + 2 + dy, { steps: 1 });
      await page.mouse.up();
      await page.waitForSelector('#box[open]');
      const text = await page.textContent('#box .text');
      assert.match(text, /memory/i);
      if (client) assert.ok(text.includes(client), text);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('frame').dataset.size === '0x0', null, { timeout: 5000 });
      await page.keyboard.press('Control+Home');
      await waitCaption(page, '(n) Zelvik  { size = 96x77 }');
      await page.waitForTimeout(300);
      assert.ok(await inked(page), 'the picture is back');
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  }
});

test('the module\'s buffers above 2 GiB: the picture, the menu and the colour dialog', async (t) => {
  for (const isolated of [true, false]) {
    const { page, problems, close } = await open('?seed=5', undefined, null, 1, { isolated });
    try {
      await page.keyboard.press('Escape');  // the ended program's frame and images are freed
      // Everything allocated from now on lies above 2 GiB: a new program with its frame and images
      // (in two steps: the heap grows by less than 2 GiB at a time), then every hole below is filled.
      const grown = await inProgram(page, () => {
        const Z = self.zelvikProgram.module();
        const big = [0, 1].map(() => Z._malloc(2 ** 30 + 2 ** 24) >>> 0);
        for (const size of [1 << 20, 1 << 16, 1 << 12, 256, 16])
          for (let i = 0; i < 200000 && (Z._malloc(size) >>> 0) < 2 ** 31; ++i);
        return big.every((p) => p > 0);
      });
      assert.ok(grown, 'the module grew past 2 GiB');
      await page.click('#again');
      await waitCaption(page, '(n) Zelvik  { size = 160x160 }');
      const host = await inProgram(page, () => self.zelvikProgram.host() >>> 0);
      assert.ok(host >= 2 ** 31, `the program at ${host}`);
      await page.keyboard.press('Shift+ArrowLeft');
      await page.waitForTimeout(500);
      assert.ok(await inked(page), 'the picture shows');
      await page.click('#frame', { button: 'right', position: { x: 10, y: 10 } });
      assert.equal(await page.getAttribute('#menus [aria-label="Mirror"]', 'aria-checked'), 'true');
      await page.keyboard.press('Escape');
      await page.keyboard.press('F5');
      await page.waitForSelector('#colour[open]');
      assert.deepEqual(await page.$$eval('#customs button', (b) => [b.length, b[0].dataset.hex, b[14].dataset.hex]),
        [15, '#111111', '#ffffff']);
      await page.keyboard.press('Escape');
      assert.deepEqual(problems, [], `isolated: ${isolated}`);
    } finally {
      await close();
    }
  }
});

test('a module, font or worker that cannot be had: a sentence and a reload button', async (t) => {
  const cases = [
    ['zelvik-threads.wasm', /could not load its program/],
    ['zelvik-threads.worker.js', /could not load its program/],
    ['fonts/DejaVuSans-Bold.woff2', /could not load its menu font/],
  ];
  for (const [file, sentence] of cases) {
    const server = await serve();
    server.missing.add(file);
    const { page, close } = await open('?seed=6', undefined, null, 1, { ready: false, server });
    try {
      await page.waitForSelector('#fatal:not([hidden])', { timeout: 30000 });
      assert.match(await page.textContent('#fatal-text'), sentence, file);
      assert.equal(await page.isVisible('#reload'), true);
      assert.equal(await page.isVisible('#window'), false);
      const text = await page.evaluate(() => document.body.innerText);
      assert.doesNotMatch(text, /RuntimeError|Aborted|undefined/, file);
      server.missing.clear();
      await Promise.all([page.waitForNavigation(), page.click('#reload')]);
      await waitCaption(page, '(n) Zelvik  { size = 160x160 }');
    } finally {
      await close();
      server.close();
    }
  }
});
