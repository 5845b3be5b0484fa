// SPDX-License-Identifier: MIT
// module_choice.js - which build of the module this browser runs, and the bounds of its canvases.

// A module with one WebAssembly SIMD instruction: valid only where the browser has SIMD.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11]);
const kMostThreads = 8;  // the module's pool of web workers is made this large at most

// Threads (the pooled passes on web workers) where the page is cross-origin isolated and so has
// SharedArrayBuffer, SIMD where the browser has it, the plain build otherwise. ?threads=N asks for
// fewer threads than the processor has.
export function chooseBuild(params) {
  const simd = typeof WebAssembly === 'object' && WebAssembly.validate(simdProbe);
  const isolated = typeof SharedArrayBuffer === 'function' && self.crossOriginIsolated === true;
  const available = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, kMostThreads));
  const wanted = Number(params.get('threads'));
  const threads = simd && isolated ? (Number.isInteger(wanted) && wanted >= 1 ? Math.min(wanted, available) : available) : 1;
  const script = threads > 1 ? 'zelvik-threads.js' : simd ? 'zelvik.js' : 'zelvik-plain.js';
  return { simd, isolated, threads, script };
}

// Whether a canvas of this size really holds pixels: one too large stays blank and reads back as
// transparent, whatever was drawn.
export function canvasHolds(context, width, height) {
  return context.getImageData(width - 1, height - 1, 1, 1).data[3] === 255;
}

// The longest side a canvas of this browser may have (one pixel high, it costs nothing to try).
export function canvasSideLimit() {
  for (const side of [65535, 32767, 16384, 8192, 4096]) {
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = 1;
    const context = canvas.getContext('2d', { alpha: false });
    context.fillRect(side - 1, 0, 1, 1);
    if (canvasHolds(context, side, 1)) return side;
  }
  return 2048;
}
