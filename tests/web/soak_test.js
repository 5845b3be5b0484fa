// SPDX-License-Identifier: MIT
// soak_test.js - random real input for a while (ZELVIK_SOAK_SECONDS, 60 unless told): keys with
// modifiers, menu sessions, drags of the title bar, the edges and the pen, panel and viewport
// resizes. No exception, no console error, and the module's memory stops growing after warm-up.
// With ZELVIK_RENDER (the native zelvik-render) every session that ended, saved, replays exactly.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { spawnSync } = require('node:child_process');
const { test } = require('node:test');
const { open, panelBox, inProgram } = require('./browser.js');

const seconds = Number(process.env.ZELVIK_SOAK_SECONDS || 60);
let state = Number(process.env.ZELVIK_SOAK_SEED || 20261222);
const random = (n) => { state = (Math.imul(state, 1103515245) + 12345) >>> 0; return (state >>> 8) % n; };
const pick = (list) => list[random(list.length)];
const keys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'KeyA', 'KeyQ', 'KeyT', 'KeyO', 'KeyZ',
  'KeyX', 'KeyC', 'KeyV', 'Digit1', 'Digit5', 'Digit8', 'Digit0', 'Minus', 'Equal', 'Backquote', 'F2', 'F3', 'F4', 'F6',
  'F7', 'F12', 'Tab', 'Space', 'Enter'];
const mods = ['', '', 'Shift+', 'Control+', 'Alt+', 'Shift+Control+'];

test(`soak: ${seconds} s of random input`, { timeout: (seconds + 120) * 1000 }, async (t) => {
  const { page, problems, close } = await open('?seed=77', { width: 1280, height: 900 });
  t.after(close);
  const memory = () => inProgram(page, () => self.zelvikProgram.module().HEAPU8.buffer.byteLength);
  const replays = [];  // what the native player said of each session's journal
  const restartIfEnded = async () => {
    if (!await page.evaluate(() => window.zelvikPage.ended)) return;
    if (process.env.ZELVIK_RENDER) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
      const file = await download.path();
      const replay = spawnSync(process.env.ZELVIK_RENDER, ['--replay', file], { encoding: 'utf8' });
      replays.push(`${fs.statSync(file).size} bytes: ${replay.stdout.trim()} ${replay.stderr.trim()}`.trim());
    }
    await page.click('#again');
  };
  // Warm-up: every effect on and the largest panel the soak allows.
  for (const key of ['F6', 'Control+Digit2', 'Shift+Digit3', 'Shift+F2', 'F3', 'Control+F7']) await page.keyboard.press(key);
  await page.keyboard.press('Shift+Home');
  for (let i = 0; i < 30; ++i) { await page.keyboard.press('Shift+ArrowLeft'); await page.keyboard.press('Shift+ArrowDown'); }
  await page.waitForTimeout(2000);
  await page.keyboard.press('Control+Home');
  const warm = await memory();
  let actions = 0;
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await restartIfEnded();
    const box = await panelBox(page);
    if (box.width > 1500 || box.height > 1150) await page.keyboard.press('Control+Home');
    const choice = random(100);
    if (choice < 45) {
      await page.keyboard.press(pick(mods) + pick(keys));
    } else if (choice < 60) {
      await page.mouse.click(box.left + 10 + random(Math.max(1, box.width - 20)), box.top + 30 + random(Math.max(1, box.height - 40)), { button: 'right' });
      for (let i = random(6); i > 0; --i) await page.keyboard.press(pick(['ArrowDown', 'ArrowUp', 'ArrowRight', 'ArrowLeft', 'm', 'c', 'r']));
      await page.keyboard.press(pick(['Escape', 'Escape', 'Enter']));
      await page.keyboard.press('Escape');
    } else if (choice < 72) {
      const b = await panelBox(page);
      await page.mouse.move(b.left + 20, b.top + 10);
      await page.mouse.down();
      await page.mouse.move(b.left + 20 + random(200) - 100, b.top + 10 + random(200) - 100, { steps: 3 });
      await page.mouse.up();
    } else if (choice < 82) {
      const edge = pick(['n', 's', 'e', 'w', 'ne', 'nw', 'se', 'sw']);
      const handle = await page.locator(`.edge[data-edge="${edge}"]`).boundingBox();
      if (handle) {
        await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
        await page.mouse.down();
        await page.mouse.move(handle.x + random(300) - 150, handle.y + random(300) - 150, { steps: 2 });
        await page.mouse.up();
      }
    } else if (choice < 94) {
      const b = await panelBox(page);
      await page.mouse.move(b.left + 30, b.top + 40);
      await page.mouse.down();
      await page.mouse.move(b.left + random(b.width + 200) - 100, b.top + random(b.height + 200) - 100, { steps: 4 });
      await page.mouse.up();
    } else {
      await page.setViewportSize({ width: 640 + random(640), height: 480 + random(420) });
    }
    // Any box the input opened is answered.
    for (const id of ['box', 'colour']) if (await page.evaluate((x) => document.getElementById(x).open, id)) await page.keyboard.press('Enter');
    ++actions;
  }
  await restartIfEnded();
  await page.waitForTimeout(500);
  const last = await memory();
  console.log(`soak: ${actions} actions, module memory ${warm / 1048576} MiB after warm-up, ${last / 1048576} MiB at the end`);
  assert.deepEqual(problems, []);
  assert.ok(last <= warm, `the module's memory grew from ${warm} to ${last} bytes`);
  const bytes = replays.reduce((sum, said) => sum + parseInt(said, 10), 0);
  console.log(`soak: ${replays.length} sessions ended; their journals (${bytes} bytes) replayed in the native player`);
  assert.deepEqual(replays.filter((said) => !/^\d+ bytes: replay exact$/.test(said)), []);
});
