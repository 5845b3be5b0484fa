// SPDX-License-Identifier: MIT
// module_choice.js - which build of the module this browser runs.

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
