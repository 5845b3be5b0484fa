// SPDX-License-Identifier: MIT
// speed_test.js - every effect on at "&80 fps (!)": the ticks of each second (?stats) at a
// 3840x2160 client, and how busy the page's main thread is at 1920x1080 (the browser's own count of
// its task time); at both, the bytes of journal the session keeps in memory a minute. The figures
// are reported, not asserted: the machine is shared.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const fs = require('node:fs');
const { open, journalMilliseconds } = require('./browser.js');

const BAR = 32;

async function measure(width, height) {
  const { page, problems, console: lines, close } = await open('?stats&seed=5', { width: width + 8, height: height + 27 + BAR });
  try {
    await page.keyboard.press('Shift+Home');
    await page.waitForFunction((t) => document.getElementById('caption').textContent === t,
      `(n) Zelvik  { size = ${width}x${height} }`);
    for (const key of ['F6', 'F3', 'Control+Digit3', 'Shift+Digit3', 'Shift+F2', 'Digit8']) await page.keyboard.press(key);
    // "&80 fps (!)" has no shortcut: the menu, its access keys and the keyboard.
    await page.click('#client', { button: 'right', position: { x: 50, y: 50 } });
    await page.keyboard.press('r');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(2000);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const from = lines.length, busyFrom = await taskSeconds(), start = Date.now();
    await page.waitForTimeout(7000);
    const busy = (await taskSeconds() - busyFrom) / ((Date.now() - start) / 1000);
    const rates = lines.slice(from).map((l) => /^zelvik: (\d+) ticks\/s$/.exec(l)).filter(Boolean).map((m) => Number(m[1]));
    assert.ok(rates.length >= 5, `stats lines: ${rates}`);
    const settled = rates.slice(1).sort((a, b) => a - b);
    const build = await page.evaluate(() => window.zelvikPage.build);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
    const journal = fs.readFileSync(await download.path(), 'latin1');
    const perMinute = journal.length / (journalMilliseconds(journal) / 60000);
    assert.deepEqual(problems, []);
    return { median: settled[settled.length >> 1], settled, busy, build, perMinute };
  } finally {
    await close();
  }
}

test('ticks per second at 3840x2160 and the main thread at 1920x1080, every effect on', { timeout: 180000 }, async () => {
  for (const [width, height] of [[3840, 2160], [1920, 1080]]) {
    const { median, settled, busy, build, perMinute } = await measure(width, height);
    console.log(`speed: ${width}x${height}: ${median} ticks/s (median of ${settled.join(', ')}), main thread busy ` +
      `${(100 * busy).toFixed(1)}% of the time; ${build.script} with ${build.threads} threads; the journal ` +
      `${Math.round(perMinute / 1024)} KiB a minute (${(perMinute * 60 / 2 ** 20).toFixed(1)} MiB an hour)`);
    assert.ok(median > 0);
  }
});
