#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelvik (Release) and starts the app.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIK_BUILD_TESTS=OFF -DZELVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target zelvik
exec "$root/build/release/src/zelvik"
