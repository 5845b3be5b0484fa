// SPDX-License-Identifier: MIT
// offline_test.js - the page as an installed web app: its manifest and icons, its small fonts, a
// start without the network, and a new version that replaces the old one.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { open, serve, decodePng, site } = require('./browser.js');

const version = /project\(zelvik VERSION ([0-9.]+)/.exec(fs.readFileSync(path.join(__dirname, '../../CMakeLists.txt'), 'utf8'))[1];
const caches = (page) => page.evaluate(() => self.caches.keys());
const pngSize = (file) => {
  const png = fs.readFileSync(file);
  return `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;  // the header chunk's width and height
};

test('installable: a manifest with its icons, favicons at 16 and 32, the fonts as small WOFF2', async (t) => {
  const { page, problems, close } = await open('?seed=1');
  t.after(close);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.deepEqual([manifest.name, manifest.short_name, manifest.display], ['Zelvik', 'Zelvik', 'standalone']);
  for (const icon of manifest.icons.filter((i) => i.type === 'image/png')) {
    assert.equal(pngSize(path.join(site, icon.src)), icon.sizes, icon.src);
  }
  const favicons = await page.$$eval('link[rel=icon]', (l) => l.map((x) => [x.getAttribute('sizes'), x.getAttribute('href')]));
  assert.deepEqual(favicons.map(([sizes]) => sizes), ['16x16', '32x32']);
  for (const [sizes, href] of favicons) {
    assert.equal(pngSize(path.join(site, href)), sizes);
  }
  // The fonts the page loaded: WOFF2, far smaller than the whole font.
  const fonts = await page.evaluate(() => performance.getEntriesByType('resource').filter((e) => /fonts\//.test(e.name))
    .map((e) => e.name.replace(/.*\//, '')));
  assert.deepEqual(fonts.sort(), ['DejaVuSans-Bold.woff2', 'DejaVuSans.woff2']);
  for (const font of fonts) assert.ok(fs.statSync(path.join(site, 'fonts', font)).size < 80000, font);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.version), version);
  assert.deepEqual(problems, []);
});

test('offline: the page starts from its cache; a new version replaces it at the next visit', async (t) => {
  const server = await serve();
  const { port } = server.address();
  const { page, problems, close } = await open('?seed=3', undefined, null, 1, { server });
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvik-next-'));
  t.after(async () => {
    await close();
    server.close();
    fs.rmSync(next, { recursive: true, force: true });
  });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  assert.deepEqual(await caches(page), ['zelvik-' + version]);

  // No server at all: the page, the module, its workers and fonts come from the cache.
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  await page.reload();
  await page.waitForFunction(() => document.getElementById('caption').textContent === '(n) Zelvik  { size = 160x160 }');
  await page.keyboard.press('F6');
  await page.waitForTimeout(400);
  const { rows } = decodePng(await page.locator('#frame').screenshot());
  assert.ok(rows.some((row) => row.some((p) => Math.max(...p) > 24)), 'the program runs offline');
  assert.equal(await page.evaluate(() => window.zelvikPage.build.script), 'zelvik-threads.js');

  // A new version on the same address: the next visit fetches it into a cache of its own, the old
  // cache goes, and the visit after shows it.
  fs.cpSync(site, next, { recursive: true });
  for (const name of ['index.html', 'sw.js']) {
    const file = path.join(next, name);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(version, version + '-next'));
  }
  server.site = next;
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  await page.reload();
  for (let tries = 0; (await caches(page)).join() !== `zelvik-${version}-next`; ++tries) {
    assert.ok(tries < 100, `caches: ${await caches(page)}`);
    await page.waitForTimeout(200);
  }
  await page.reload();
  assert.equal(await page.evaluate(() => document.documentElement.dataset.version), version + '-next');
  await page.waitForFunction(() => document.getElementById('caption').textContent.length > 0);
  assert.deepEqual(problems.filter((p) => !/request failed|ERR_CONNECTION_REFUSED|sw\.js/.test(p)), []);
});
