// SPDX-License-Identifier: MIT
// picture_tools.js - around the window: "Save picture" (a PNG of the frame with its seed and size
// in a text chunk, as zelvik-render's dumps carry theirs) and "Record" (WebM by the browser's encoder).

const $ = (id) => document.getElementById(id);

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function textChunk(keyword, text) {
  const data = new TextEncoder().encode(keyword + '\0' + text);
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, data.length);
  chunk.set(new TextEncoder().encode('tEXt'), 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
  return chunk;
}

export function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

// page: frame (the client canvas, to record), picture() (its PNG: { blob, width, height }), seed(),
// error(text), done() after each use. Both tools are
// there only while the program runs: running(false) stops a recording (and saves it).
export function setUpPictureTools(page) {
  const frame = page.frame;
  let recorder = null, recordStart = 0, recordTimer = 0;

  async function savePicture() {
    if ($('save').disabled) return;
    const { blob, width, height } = await page.picture();
    if (!blob) return;
    const png = new Uint8Array(await blob.arrayBuffer());
    const words = `--size ${width}x${height} --seed ${page.seed()}`;
    const headerEnd = 8 + 25;  // the signature, then the 13-byte header chunk
    const out = new Blob([png.subarray(0, headerEnd), textChunk('zelvik-render', words), png.subarray(headerEnd)],
      { type: 'image/png' });
    download(out, `zelvik-${page.seed()}-${width}x${height}.png`);
  }
  $('save').addEventListener('click', () => {
    savePicture().catch((error) => page.error(String(error)));
    page.done();
  });

  function stop() {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  }
  $('record').addEventListener('click', () => {
    if (recorder) { stop(); return; }
    if (typeof MediaRecorder === 'undefined' || !frame.captureStream) { page.error('This browser cannot record the picture.'); return; }
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'].find((t) => MediaRecorder.isTypeSupported(t));
    if (!type) { page.error('This browser cannot record WebM.'); return; }
    const chunks = [];
    const seed = page.seed();
    recorder = new MediaRecorder(frame.captureStream(), { mimeType: type });
    recorder.ondataavailable = (e) => { if (e.data.size) chunks.push(e.data); };
    recorder.onstop = () => {
      clearInterval(recordTimer);
      $('elapsed').textContent = '';
      $('record').textContent = 'Record';
      recorder = null;
      download(new Blob(chunks, { type: 'video/webm' }), `zelvik-${seed}.webm`);
    };
    recorder.start(1000);
    recordStart = performance.now();
    $('record').textContent = 'Stop';
    const tick = () => {
      const s = Math.floor((performance.now() - recordStart) / 1000);
      $('elapsed').textContent = `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
    };
    tick();
    recordTimer = setInterval(tick, 250);
    page.done();
  });
  return {
    running(on) {
      if (!on) stop();
      $('save').disabled = !on;
      $('record').disabled = !on;
    },
  };
}
