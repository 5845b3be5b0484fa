// SPDX-License-Identifier: MIT
// threads_test.js - the build each page gets: threads (web workers over shared memory) where the
// page is cross-origin isolated, one thread elsewhere; the same picture either way.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { open, decodePng } = require('./browser.js');

const SIZE = '(n) Zelvik  { size = 160x160 }';

// The picture after a fixed run on a clock only the test moves, so that every build sees the same
// ticks: every timeout of the page fires at once and the clock goes on one millisecond at a time,
// each followed by the page's due ticks. F6 (blur), Ctrl+4 (a fast fade), Shift+3 (wet), 8 (crazy).
async function fixedRun(options, query, withoutSimd = false) {
  const { page, problems, close } = await open(query, { width: 700, height: 600 }, (noSimd) => {
    // The program on the page's thread (as where a canvas cannot go to a worker), on its clock.
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
    let now = 0, nextId = 1;
    const waiting = new Map();  // id: [due time, callback]
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => {
      const entry = waiting.get(e.data);
      waiting.delete(e.data);
      if (entry) entry[1]();
    };
    const fire = () => {
      for (const [id, [due]] of [...waiting].sort((a, b) => a[1][0] - b[1][0] || a[0] - b[0]))
        if (due <= now) channel.port2.postMessage(id);
    };
    performance.now = () => now;
    window.setTimeout = (fn, ms, ...args) => {
      const id = nextId++;
      waiting.set(id, [now + Math.max(0, Math.floor(ms) || 0), () => fn(...args)]);
      fire();
      return id;
    };
    window.clearTimeout = (id) => waiting.delete(id);
    window.advanceClock = async (ms) => {
      for (let i = 0; i < ms; ++i) {
        now += 1;
        fire();
        await new Promise((resolve) => setTimeout(resolve));
      }
    };
    if (noSimd) {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0xFD) && validate(bytes);
    }
  }, 1, { ...options, initArgument: withoutSimd });
  try {
    const build = await page.evaluate(() => window.zelvikPage.build);
    for (const key of ['F6', 'Control+Digit4', 'Shift+Digit3', 'Digit8']) await page.keyboard.press(key);
    await page.evaluate(() => window.advanceClock(2000));
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const pixels = await page.evaluate(() => {
      const frame = document.getElementById('frame');
      return Array.from(frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data);
    });
    const workers = page.workers().length;
    assert.deepEqual(problems, []);
    return { build, pixels, workers };
  } finally {
    await close();
  }
}

test('threads where the page is isolated, one thread elsewhere, and the same picture from each', async () => {
  const threaded = await fixedRun({}, '?seed=21');
  assert.equal(threaded.build.script, 'zelvik-threads.js');
  assert.ok(threaded.build.threads > 1, `${threaded.build.threads} threads`);
  assert.ok(threaded.workers >= threaded.build.threads - 1, `${threaded.workers} workers for ${threaded.build.threads} threads`);
  const two = await fixedRun({}, '?seed=21&threads=2');
  assert.equal(two.build.threads, 2);
  const single = await fixedRun({ isolated: false }, '?seed=21');
  assert.deepEqual([single.build.script, single.build.threads, single.workers], ['zelvik.js', 1, 0]);
  const plain = await fixedRun({ isolated: false }, '?seed=21', true);
  assert.ok(single.pixels.some((v, i) => i % 4 !== 3 && v > 24), 'the picture has a trail');
  assert.ok(threaded.pixels.length === single.pixels.length, 'one frame size');
  const differing = (a, b) => a.pixels.reduce((n, v, i) => n + (v !== b.pixels[i] ? 1 : 0), 0);
  assert.equal(differing(threaded, single), 0, 'the threaded build draws what one thread draws');
  assert.equal(differing(two, single), 0, 'and so do two threads');
  assert.equal(plain.build.script, 'zelvik-plain.js');
  assert.equal(differing(plain, single), 0, 'and the plain build');
});

test('without cross-origin isolation everything still works on one thread, in the program\'s worker', async (t) => {
  const { page, problems, close } = await open('?seed=22', undefined, null, 1, { isolated: false });
  t.after(close);
  assert.deepEqual(await page.evaluate(() => [self.crossOriginIsolated, window.zelvikPage.build.threads,
    window.zelvikPage.offscreen]), [false, 1, true]);
  assert.deepEqual(page.workers().map((w) => w.url().replace(/.*\//, '')), ['program_worker.js']);
  assert.equal(await page.textContent('#caption'), SIZE);
  await page.keyboard.press('F6');
  await page.keyboard.press('Shift+ArrowLeft');
  await page.waitForTimeout(400);
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  assert.ok(rows.some((row) => row.some((p) => Math.max(...p) > 24)));
  assert.deepEqual(problems, []);
});
