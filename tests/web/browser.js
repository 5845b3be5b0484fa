// SPDX-License-Identifier: MIT
// browser.js - what the browser tests share: the site served on 127.0.0.1, Debian's chromium with
// a fresh profile, the page's console watched for errors, and PNG screenshots decoded to pixels.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const site = path.resolve(process.env.ZELVIK_SITE || path.join(__dirname, '../../build/web'));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.woff2': 'font/woff2', '.txt': 'text/plain', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json' };

// A static file server for a site folder on a free port of 127.0.0.1; `isolated` sends the two
// headers that make the page cross-origin isolated. server.site may be pointed at another folder.
function serve({ folder = site, isolated = true } = {}) {
  const headers = isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
  const server = http.createServer((request, response) => {
    const root = server.site;
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    if (file.startsWith(root) && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!file.startsWith(root) || !fs.existsSync(file) || server.missing.has(path.relative(root, file))) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ...headers });
    response.end(fs.readFileSync(file));
  });
  server.site = folder;
  server.missing = new Set();  // files answered with 404, as if the site had lost them
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH');
}

// The browser with a fresh profile and the page loaded; `problems` collects every console error,
// uncaught exception and failed request.
// before: a script run in the page before its own (to take features away from the browser).
// scale: the device pixels of one CSS pixel. options: isolated (true unless told), touch, ready
// (false: do not wait for the caption), beforeLoad(page) run before the page loads, and a server of
// the caller's to use (it stays up).
async function open(query = '', viewport = { width: 1024, height: 768 }, before = null, scale = 1, options = {}) {
  const server = options.server || await serve({ isolated: options.isolated !== false });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvik-chromium-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath(), headless: true,
    args, viewport, deviceScaleFactor: scale, hasTouch: Boolean(options.touch) });
  const page = context.pages()[0] || await context.newPage();
  if (before) await page.addInitScript(before, options.initArgument);
  const problems = [];
  const console = [];
  page.on('console', (message) => {
    console.push(message.text());
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('uncaught: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  page.on('response', (response) => { if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`); });
  if (options.beforeLoad) await options.beforeLoad(page);
  // The program answers input by messages: each key, click and release returns once it has.
  const settled = () => page.evaluate(() => window.zelvikPage && window.zelvikPage.settled && !window.zelvikPage.ended
    ? window.zelvikPage.settled() : null).catch(() => null);
  for (const [target, name] of [[page.keyboard, 'press'], [page.mouse, 'up'], [page.mouse, 'click'], [page, 'click']]) {
    const original = target[name].bind(target);
    target[name] = async (...args) => {
      const result = await original(...args);
      await settled();
      return result;
    };
  }
  const { port } = server.address();
  await page.goto(`http://127.0.0.1:${port}/${query}`);
  if (options.ready !== false) await page.waitForFunction(() => document.getElementById('caption').textContent.length > 0);
  const close = async () => {
    await context.close();
    if (!options.server) server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { page, problems, console, close, port, context };
}

// RGB rows of an 8-bit RGB or RGBA PNG (what Chromium's screenshots are).
function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 255;
    }
    const row = [];
    for (let x = 0; x < width; ++x) row.push([line[x * channels], line[x * channels + 1], line[x * channels + 2]]);
    rows.push(row);
    previous = line;
  }
  return { width, height, rows };
}

async function panelBox(page) {
  return page.$eval('#window', (w) => ({ left: w.offsetLeft, top: w.offsetTop, width: w.offsetWidth, height: w.offsetHeight }));
}

// Runs fn(arg) where the program runs: in its worker, or in the page when it runs there.
async function inProgram(page, fn, arg) {
  const worker = page.workers().find((w) => w.url().endsWith('/program_worker.js'));
  return (worker || page).evaluate(fn, arg);
}

// The milliseconds a journal covers: each event's time since the one before, a run of ticks counted
// tick by tick.
function journalMilliseconds(text) {
  let ms = 0;
  for (const line of text.split('\n')) {
    const tick = /^ *tick (\d+) \d( (\d+))?$/.exec(line);
    const event = /^ *(key|click|down|move|resize|paint|close|saved) (\d+)/.exec(line);
    ms += tick ? Number(tick[1]) * Number(tick[3] || 1) : event ? Number(event[2]) : 0;
  }
  return ms;
}

module.exports = { open, serve, decodePng, panelBox, inProgram, journalMilliseconds, site };
