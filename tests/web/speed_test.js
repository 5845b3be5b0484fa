// SPDX-License-Identifier: MIT
// speed_test.js - ?stats at a 1920x1080 client with every effect on at "&80 fps (!)": the page
// prints the ticks of each second to the console, and this reads and reports them. The figure is
// reported, not asserted: the machine is shared.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { open } = require('./browser.js');

test('ticks per second at a 1920x1080 client with every effect on', { timeout: 120000 }, async (t) => {
  const { page, problems, console: lines, close } = await open('?stats&seed=5', { width: 1928, height: 1107 });
  t.after(close);
  await page.keyboard.press('Shift+Home');
  await page.waitForFunction(() => document.getElementById('caption').textContent === '(n) Zelvik  { size = 1920x1080 }');
  for (const key of ['F6', 'F3', 'Control+Digit3', 'Shift+Digit3', 'Shift+F2', 'Digit8']) await page.keyboard.press(key);
  // "&80 fps (!)" has no shortcut: the menu, its access keys and the keyboard.
  await page.click('#client', { button: 'right', position: { x: 50, y: 50 } });
  await page.keyboard.press('r');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  const from = lines.length;
  await page.waitForTimeout(9000);
  const rates = lines.slice(from).map((l) => /^zelvik: (\d+) ticks\/s$/.exec(l)).filter(Boolean).map((m) => Number(m[1]));
  assert.ok(rates.length >= 6, `stats lines: ${rates}`);
  const settled = rates.slice(2).sort((a, b) => a - b);
  const median = settled[settled.length >> 1];
  console.log(`speed: ${median} ticks/s (median of ${settled.join(', ')}) at 1920x1080, every effect on, 80 fps`);
  assert.ok(median > 0);
  assert.deepEqual(problems, []);
});
