#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The blur at 1920x1080 in node (WebAssembly SIMD from the SSE2 pass) against the native SSE2 pass,
# both next to a memcpy of the frame, in the same run. Builds what it needs:
#   bench/web-blur.sh        (after scripts/build-web.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native="$root/build/bench"
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIK_BUILD_QT=OFF -DZELVIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$native" --target zelvik-blur-pass-bench >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$root/build/web-build" --target zelvik-blur-pass-bench >/dev/null
declare -A n w
while read -r name us; do n[$name]=$us; done < <("$native/bench/zelvik-blur-pass-bench")
while read -r name us; do w[$name]=$us; done < <(node "$root/build/web-build/src/web/zelvik-blur-pass-bench.js")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "native: Memcpy ${n[Memcpy]} us, BlurSse2 ${n[BlurSse2]} us ($(ratio "${n[BlurSse2]}" "${n[Memcpy]}") x memcpy)"
echo "node:   Memcpy ${w[Memcpy]} us, BlurSse2 ${w[BlurSse2]} us ($(ratio "${w[BlurSse2]}" "${w[Memcpy]}") x memcpy), BlurPortable ${w[BlurPortable]} us"
echo "node BlurSse2 / native BlurSse2: $(ratio "${w[BlurSse2]}" "${n[BlurSse2]}")"
