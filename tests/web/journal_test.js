// SPDX-License-Identifier: MIT
// journal_test.js - the page's journal: a session saved with Save session replays exactly in the
// native player, a journal replays on the page (its own, and one of the desktop window) at its
// recorded speed and says it matched, with the picture the player ends with; input waits during a
// replay; a bad journal gives a sentence.
//   ZELVIK_RENDER: the native zelvik-render; ZELVIK_BUILD_DIR: the native build, whose desktop
//   app makes a journal under Xvfb (without it that test is skipped); ZELVIK_WEB_JOURNAL_OUT: a
//   file to keep the page's first saved journal in (how tests/journals/page_session.zvj was made).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { test } = require('node:test');
const { open, decodePng, panelBox, journalMilliseconds } = require('./browser.js');

const render = process.env.ZELVIK_RENDER;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvik-journals-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const waitCaption = (page, text) => page.waitForFunction((t) => document.getElementById('caption').textContent === t,
  text);
// The sentences of the notices over the desktop, the first shown first; waitNotice: until one matches.
const notices = (page) => page.$$eval('.notice span', (s) => s.map((x) => x.textContent));
const waitNotice = (page, pattern, timeout = 60000) => page.waitForFunction(
  (source) => [...document.querySelectorAll('.notice span')].some((s) => new RegExp(source).test(s.textContent)),
  pattern.source, { timeout });

// zelvik-render --replay FILE: what it prints, its status, and its last picture as RGB rows.
function nativeReplay(file) {
  const picture = path.join(work, path.basename(file) + '.ppm');
  const run = spawnSync(render, ['--replay', file, 'wait', 'end', 'dump', picture], { encoding: 'utf8' });
  const bytes = fs.existsSync(picture) ? fs.readFileSync(picture) : Buffer.alloc(0);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.toString('latin1', 0, 40));
  let rows = null;
  if (header) {
    const [width, height, start] = [Number(header[1]), Number(header[2]), header[0].length];
    rows = Array.from({ length: height }, (_, y) => Array.from({ length: width }, (_, x) => {
      const at = start + 3 * (y * width + x);
      return [bytes[at], bytes[at + 1], bytes[at + 2]];
    }));
  }
  return { out: run.stdout.trim(), err: run.stderr.trim(), status: run.status, rows };
}

// The client canvas's pixels as RGB rows (one frame pixel on one device pixel here).
const canvasRows = async (page) => decodePng(await page.locator('#frame').screenshot()).rows;

async function saveSession(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
  const file = path.join(work, name);
  fs.copyFileSync(await download.path(), file);
  return { file, suggested: download.suggestedFilename(), text: fs.readFileSync(file, 'latin1') };
}

// A file dropped on the desktop, as a browser delivers it.
async function drop(page, name, bytes) {
  const transfer = await page.evaluateHandle(([fileName, data]) => {
    const t = new DataTransfer();
    t.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], fileName));
    return t;
  }, [name, Buffer.from(bytes).toString('base64')]);
  await page.dispatchEvent('#desktop', 'dragover', { dataTransfer: transfer });
  assert.ok(await page.evaluate(() => document.body.classList.contains('dropping')), 'the page shows where to drop');
  await page.dispatchEvent('#desktop', 'drop', { dataTransfer: transfer });
}

// A session with clicks, keys, a drag, resizes, the colour dialog and the About box.
async function playSession(page) {
  // Blur, medium speed, very fast colours, 40 fps, a resize and a move by the window keys.
  for (const key of ['F6', 'Digit3', 'KeyY', 'Control+F6', 'Shift+ArrowLeft', 'ArrowUp']) {
    await page.keyboard.press(key);
  }
  await page.click('#frame', { button: 'right', position: { x: 20, y: 20 } });
  await page.click('#menus [aria-label="Mirror"]');
  const client = await page.locator('#client').boundingBox();
  await page.mouse.move(client.x + 30, client.y + 30);
  await page.mouse.down();
  await page.mouse.move(client.x + 110, client.y + 90, { steps: 6 });
  await page.mouse.up();
  const corner = await page.locator('.edge[data-edge="se"]').boundingBox();
  await page.mouse.move(corner.x + 5, corner.y + 5);
  await page.mouse.down();
  await page.mouse.move(corner.x + 65, corner.y + 25, { steps: 3 });
  await page.mouse.up();
  await page.keyboard.press('F5');
  await page.waitForSelector('#colour[open]');
  await page.fill('#picker', '#204060');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('colour').open);
  await page.keyboard.press('F1');
  await page.waitForSelector('#box[open]');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(2000);
}

// Through the bar's button, by the keyboard.
async function openWithPicker(page, file) {
  await page.focus('#replay-session');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Enter')]);
  await chooser.setFiles(file);
}

const builds = [
  ['in the program\'s worker, with threads', {}, null],
  // Where a canvas cannot go to a worker, without cross-origin isolation: one thread, on the page's.
  ['on the page\'s thread', { isolated: false }, () => {
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
  }],
];
for (const [where, options, before] of builds) {
  const name = `a session ${where}: Save session, replayed exactly by the native player and by the page`;
  test(name, { skip: !render && 'no ZELVIK_RENDER' }, async (t) => {
    const { page, problems, close } = await open('?seed=4321', undefined, before, 1, options);
    t.after(close);
    await playSession(page);
    const saved = await saveSession(page, `page-${options.isolated === false ? 'thread' : 'worker'}.zvj`);
    const keep = process.env.ZELVIK_WEB_JOURNAL_OUT;
    if (keep && options.isolated !== false) fs.copyFileSync(saved.file, keep);
    assert.equal(saved.suggested, 'zelvik-4321.zvj');
    const version = await page.evaluate(() => document.documentElement.dataset.version);
    const lines = saved.text.split('\n');
    assert.equal(lines[0], `zelvik-journal 1 ${version} web`);
    assert.match(lines.at(-2), /^saved \d+$/);
    // The page's colour dialog answers by running the command again: a cancel, then the colour.
    for (const record of [/^key \d+ F6 -$/, /^click \d+ Mirror1$/, /^down \d+ left Left \d+ \d+$/, /^move \d+ Left/,
      /^set-width /, /^ +resize \d+ /, /^resize \d+ 228 180$/, /^color-dialog$/, /^cancel$/,
      /^click \d+ backgroundcolor1$/, /^color 32 64 96$/, /^box$/, /^ok$/, /^check \d+ /]) {
      assert.ok(lines.some((line) => record.test(line)), `no ${record} in the journal`);
    }

    const native = nativeReplay(saved.file);
    assert.deepEqual([native.out, native.status], ['replay exact', 0], native.err);

    // The page plays it again: the panel as the session's window, the live program waiting.
    const live = await page.textContent('#caption');
    await openWithPicker(page, saved.file);
    await waitNotice(page, /^Replaying "page-\w+\.zvj": 0:0\d of 0:0\d\./);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Stop replay');
    assert.deepEqual(await page.$$eval('#bar button', (b) => b.filter((x) => x.disabled).map((x) => x.id)),
      ['menu-button', 'save', 'save-session', 'record']);
    await page.focus('#window');
    await page.keyboard.press('KeyA');
    await page.click('#frame', { button: 'right', position: { x: 15, y: 15 } });
    assert.equal(await page.$$eval('#menus > .menu', (m) => m.length), 0, 'no menu during a replay');
    const started = Date.now();
    await waitNotice(page, /replay exact\. The panel shows the picture the window showed last\./);
    const lasted = Date.now() - started;
    const duration = journalMilliseconds(saved.text);
    assert.ok(lasted > duration - 2500, `a ${duration} ms session replayed in ${lasted} ms`);
    assert.deepEqual(await canvasRows(page), native.rows, 'the page ends with the native replay\'s picture');
    const box = await panelBox(page);
    assert.deepEqual([box.width - 8, box.height - 27], [native.rows[0].length, native.rows.length]);

    // Back to the program: its caption and picture, and none of the input given during the replay.
    await page.click('#notices button');
    await waitCaption(page, live);
    assert.deepEqual(await notices(page), []);
    assert.equal(await page.isEnabled('#save'), true);
    const after = await saveSession(page, 'after.zvj');
    const prefix = saved.text.split('\n').slice(0, -3).join('\n');  // without the check and the saved record
    assert.ok(after.text.startsWith(prefix), 'the same session goes on');
    assert.doesNotMatch(after.text.slice(prefix.length), /^(key \d+ A -|down \d+ right)/m);
    assert.equal(nativeReplay(after.file).out, 'replay exact');

    // After Exit the whole session, to its close, is still there to save.
    await page.keyboard.press('Escape');
    await page.waitForSelector('#window', { state: 'hidden' });
    assert.deepEqual(await page.$$eval('#save, #save-session, #record', (b) => b.map((x) => x.disabled)),
      [true, false, true]);
    const ended = await saveSession(page, 'ended.zvj');
    assert.match(ended.text, /\ncheck \d+ [0-9a-f]{16} [0-9a-f]{16}\nclose \d+\n$/);
    assert.equal(nativeReplay(ended.file).out, 'replay exact');
    assert.deepEqual(problems, []);
  });
}

const desktopBuilt = render && process.env.ZELVIK_BUILD_DIR;
const desktopTest = 'the page replays a journal of the desktop window, and a replay can be stopped';
test(desktopTest, { skip: !desktopBuilt && 'no desktop app built' }, async (t) => {
  const desktop = path.join(work, 'desktop.zvj');
  execFileSync('bash', [path.join(__dirname, 'desktop_session.sh'), process.env.ZELVIK_BUILD_DIR, desktop],
    { stdio: 'pipe' });
  const native = nativeReplay(desktop);
  assert.equal(native.out, 'replay exact');
  const { page, problems, close } = await open('?seed=8');
  t.after(close);
  await drop(page, 'desktop.zvj', fs.readFileSync(desktop));
  await waitNotice(page, /^Replaying "desktop\.zvj"/);
  await waitNotice(page, /^Replay of "desktop\.zvj": replay exact\./);
  assert.deepEqual(await canvasRows(page), native.rows);
  assert.equal(await page.textContent('#caption'), '(n) Zelvik  { size = 240x180 }');
  await page.click('#notices button');
  await waitCaption(page, '(n) Zelvik  { size = 160x160 }');

  // Stopped half way: a word of where, and the program goes on.
  await drop(page, 'desktop.zvj', fs.readFileSync(desktop));
  await waitNotice(page, /^Replaying "desktop\.zvj": 0:01/);
  // A bad journal dropped meanwhile is refused, and the replay goes on.
  await drop(page, 'bad.zvj', Buffer.from('zelvik-journal 1 1.5.0 qt\n'));
  await waitNotice(page, /^Zelvik cannot replay "bad\.zvj": line 2: the journal ends before its start record\.$/);
  await waitNotice(page, /^Replaying "desktop\.zvj": 0:02/);
  await page.click('.notice.replay button');
  await waitNotice(page, /^The replay of "desktop\.zvj" stopped at 0:0\d of 0:0\d, exact so far\.$/);
  await waitCaption(page, '(n) Zelvik  { size = 160x160 }');
  await page.keyboard.press('KeyA');
  await waitCaption(page, '65 (n) Zelvik');
  assert.deepEqual(problems, []);
});

test('a bad journal gives a sentence; one cut short plays to where it ends and says so', async (t) => {
  const { page, problems, close } = await open('?seed=9');
  t.after(close);
  const header = 'zelvik-journal 1 1.5.0 web\nstart 1\n';
  const png = fs.readFileSync(path.join(__dirname, '../../data/icons/zelvik-16.png'));
  const cases = [  // the file, and what the sentence says after 'Zelvik cannot replay "FILE": '
    ['version.zvj', 'zelvik-journal 2 9.0.0 web\nstart 1\n',
      'line 1: format version 2: this program reads version 1 only'],
    ['unknown.zvj', `${header}jump 20 4\nclose 0\n`, 'line 3: unknown record \'jump\''],
    ['range.zvj', `${header}resize 0 40000 10\n`, 'line 3: resize: W \'40000\' is out of range 0..32767'],
    ['unclosed.zvj', `${header}box\ntick 50 1\nclose 9\n`, 'line 5: \'close\' inside \'box\' (line 3)'],
    ['picture.png', png, 'line 1: not a Zelvik journal: it does not start with \'zelvik-journal\''],
    ['empty.zvj', '', 'line 1: not a Zelvik journal: the file is empty'],
  ];
  for (const [name, content, reason] of cases) {
    await drop(page, name, Buffer.from(content));
    await page.waitForSelector('.notice');
    const shown = await notices(page);
    assert.equal(shown.length, 1, name);
    assert.equal(shown[0], `Zelvik cannot replay "${name}": ${reason}.`);
    assert.equal(await page.textContent('.notice button'), 'OK');
    await page.click('.notice button');
  }
  // Cut short in the middle of its last line, as a killed program leaves it: it plays all it has,
  // here after the program has ended, which it still is afterwards. (A notice put away gives the
  // panel the keyboard again.)
  await page.keyboard.press('Escape');
  await page.waitForSelector('#again');
  await drop(page, 'cut.zvj', Buffer.from(`${header}client 160 160\ntick 50 1 30\ntick 50 1 3`));
  await waitNotice(page, /^"cut\.zvj" was cut short \(its journal ends without its last record\): replay exact as far/);
  assert.equal(await page.isVisible('#window'), true);
  await page.click('.notice button');
  await page.waitForSelector('#window', { state: 'hidden' });
  assert.equal(await page.isVisible('#again'), true);
  assert.deepEqual(problems, []);
});
