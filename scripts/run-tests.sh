#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelvik with its tests and runs the whole suite with CTest:
# unit and scenario tests, Qt-layer tests (offscreen), end-to-end tests under Xvfb and the web host
# (its node player against the native one, the page in Debian's chromium); the Windows programs,
# cross-built, with their tests under Wine (the unit and scenario tests, zelvik-render.exe against
# the native player); then the core with its unit, scenario and fuzz tests once more under the
# sanitizers, the unit and scenario tests under ThreadSanitizer, a build without the library-backed
# encoders, and libFuzzer over zelvik-render's input (clang).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup.sh"

# The web site first: the web tests of the suite below use build/web.
bash "$root/scripts/build-web.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The Windows programs, cross-built, and their tests under Wine; zelvik-render.exe is compared with
# the native zelvik-render just built.
bash "$root/scripts/build-windows.sh" -DZELVIK_NATIVE_RENDER="$build/src/zelvik-render"
ctest --test-dir "$root/build/windows" --output-on-failure -j "$jobs" -L windows

# Once more under AddressSanitizer and UndefinedBehaviorSanitizer, without Qt: the core, the virtual
# host, the unit and scenario tests and a bounded run of the scenario fuzzer.
sanitize="$root/build/sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVIK_SANITIZE=ON -DZELVIK_BUILD_QT=OFF -DZELVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$sanitize" -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$sanitize" --output-on-failure -j "$jobs" -L 'unit|fuzz'

# Once more under ThreadSanitizer, without Qt: the worker pool, the pooled blur, fade and scenarios
# on several threads, and every other unit and scenario test. Any report fails the run.
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVIK_TSAN=ON -DZELVIK_BUILD_QT=OFF -DZELVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan" -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$root/tests/tsan_suppressions.txt" \
  ctest --test-dir "$tsan" --output-on-failure -j "$jobs" -L unit

# Without the library-backed encoders, as the WebAssembly build has it: PPM only, and none of
# their libraries linked.
noencoders="$root/build/no-encoders"
cmake -S "$root" -B "$noencoders" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVIK_ENCODERS=OFF -DZELVIK_BUILD_QT=OFF -DZELVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$noencoders" -j "$jobs"
ctest --test-dir "$noencoders" --output-on-failure -j "$jobs" -L unit

# libFuzzer over zelvik-render's command line and scripts; it needs clang.
if command -v clang++ >/dev/null; then
  libfuzzer="$root/build/libfuzzer"
  CXX=clang++ cmake -S "$root" -B "$libfuzzer" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVIK_SANITIZE=ON -DZELVIK_BUILD_QT=OFF -DZELVIK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$libfuzzer" -j "$jobs" --target zelvik-script-fuzz
  ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$libfuzzer" --output-on-failure -R '^fuzz\.script$'
fi
