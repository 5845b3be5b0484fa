#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Debian's package checker on the package cpack makes from the build folder: no error and no
# warning (lintian's informational tags are left to the reader).
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
for tool in cpack lintian dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { echo "FAIL: cpack: $(cat "$work/cpack.log")" >&2; exit 1; }
deb=$(find "$work" -maxdepth 1 -name 'zelvik_*.deb' | head -n 1)
[[ -n $deb ]] || { echo "FAIL: cpack made no zelvik_*.deb" >&2; exit 1; }
status=0
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if [[ $status -ne 0 ]] || grep -q '^[EW]: ' "$work/lintian.log"; then
  echo "FAIL: lintian reports errors or warnings on $(basename "$deb")" >&2
  exit 1
fi
echo "PASS: lintian accepts $(basename "$deb")"
