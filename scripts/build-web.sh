#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web site into build/web: index.html with its script, style, font and icon, the page's
# WebAssembly module (with SIMD, and a plain one), and zelvik-render.js for node.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
# Debian's em++ runs its JavaScript tools with node, which must find Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build="$root/build/web-build"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIK_BUILD_QT=OFF \
  -DZELVIK_BUILD_TESTS=OFF -DZELVIK_BUILD_BENCH=OFF -DZELVIK_WEB_SITE="$root/build/web" >/dev/null
cmake --build "$build" -j "${ZELVIK_BUILD_JOBS:-$(nproc)}"
echo "build-web: the site is in $root/build/web"
