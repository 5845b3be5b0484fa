#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: built with cpack from the build folder, installed (as root: with apt, removed
# again at the end; otherwise unpacked into a temporary folder), its files listed and checked, and
# the installed app started under Xvfb with a window manager until its window shows.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$E2E_BUILD
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

work=$E2E_TMP
installed=no
remove_package() {
  [[ $installed == yes ]] || return 0
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 zelvik >/dev/null ||
    echo "warning: could not remove the zelvik package" >&2
}
trap 'remove_package; e2e_cleanup' EXIT

# Build the package in a folder of its own.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(find "$work/pkg" -maxdepth 1 -name 'zelvik_*.deb' | head -n 1)
[[ -n $deb ]] || fail "cpack made no zelvik_*.deb: $(cat "$work/cpack.log")"
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends
[[ $(dpkg-deb --field "$deb" Package) == zelvik ]] || fail "wrong package name"
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "no library dependencies: was dpkg-shlibdeps run?"

# Install it, or unpack it when we may not.
if [[ $(id -u) -eq 0 ]] && ! dpkg-query -W -f='${Status}' zelvik 2>/dev/null | grep -q 'ok installed'; then
  installed=yes
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get install: $(cat "$work/apt.log")"
  root=/
  mapfile -t files < <(dpkg -L zelvik | while read -r path; do [[ -f $path ]] && echo "$path"; done | sort)
else
  echo "note: not installing (not root, or zelvik is installed already): unpacking instead"
  root=$work/root
  dpkg-deb -x "$deb" "$root"
  mapfile -t files < <(cd "$root" && find . -type f -printf '/%P\n' | sort)
fi
echo "installed files:"
printf '  %s\n' "${files[@]}"
at() { echo "${root%/}$1"; }

# What every package holds, and what it holds when the program is in it.
has() { printf '%s\n' "${files[@]}" | grep -qx "$1"; }
expect=()
for program in zelvik zelvik-render zelvik-saver; do
  [[ -x $build/src/$program ]] && expect+=("/usr/bin/$program")
done
if [[ -x $build/src/zelvik ]]; then
  expect+=(/usr/share/applications/io.github.zelvik.Zelvik.desktop
           /usr/share/metainfo/io.github.zelvik.Zelvik.metainfo.xml
           /usr/share/icons/hicolor/scalable/apps/io.github.zelvik.Zelvik.svg)
  for size in 16 32 48; do expect+=("/usr/share/icons/hicolor/${size}x$size/apps/io.github.zelvik.Zelvik.png"); done
fi
expect+=(/usr/share/doc/zelvik/copyright /usr/share/doc/zelvik/changelog.gz)
[[ -x $build/src/zelvik ]] && expect+=(/usr/share/man/man1/zelvik.1.gz)
[[ -x $build/src/zelvik-render ]] && expect+=(/usr/share/man/man1/zelvik-render.1.gz)
[[ -x $build/src/zelvik-saver ]] && expect+=(/usr/share/man/man1/zelvik-saver.1.gz)
[[ -x $build/src/zelvik-saver ]] &&
  expect+=(/usr/libexec/xscreensaver/zelvik-saver /usr/share/xscreensaver/config/zelvik-saver.xml)
for path in "${expect[@]}"; do has "$path" || fail "the package lacks $path"; done
(( ${#expect[@]} > 0 )) || fail "the build holds no program to package"
[[ -x $build/src/zelvik ]] && desktop-file-validate "$(at /usr/share/applications/io.github.zelvik.Zelvik.desktop)"

# One version everywhere: the package, the changelog, the manual pages, the AppStream record and
# what the programs say.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || fail "package version is not $version"
[[ $(zcat "$(at /usr/share/doc/zelvik/changelog.gz)" | head -n 1) == "zelvik ($version) "* ]] ||
  fail "the changelog's first entry is not $version"
for page in "$(at /usr/share/man/man1)"/zelvik*.1.gz; do
  zcat "$page" | head -n 1 | grep -q "\"Zelvik $version\"" || fail "$(basename "$page") is not of $version"
done
if [[ -x $build/src/zelvik ]]; then
  grep -q "<release version=\"$version\"" "$(at /usr/share/metainfo/io.github.zelvik.Zelvik.metainfo.xml)" ||
    fail "the AppStream record's release is not $version"
  grep -q '<project_license>MIT</project_license>' "$(at /usr/share/metainfo/io.github.zelvik.Zelvik.metainfo.xml)" ||
    fail "the AppStream record names no licence"
fi
grep -q '^License: MIT$' "$(at /usr/share/doc/zelvik/copyright)" || fail "the copyright file names no MIT licence"

# The installed programs run (unpacked ones may miss libraries only when not installed by apt).
if [[ -x $(at /usr/bin/zelvik-saver) ]]; then
  "$(at /usr/bin/zelvik-saver)" --help | grep -q -- --window-id || fail "installed zelvik-saver does not run"
fi
if [[ -x $(at /usr/bin/zelvik-render) ]]; then
  "$(at /usr/bin/zelvik-render)" --seed 1000 wait 500 dump "$work/render.ppm" || fail "installed zelvik-render failed"
  [[ -s $work/render.ppm ]] || fail "installed zelvik-render wrote no picture"
  [[ $("$(at /usr/bin/zelvik-render)" --version) == "zelvik-render $version" ]] || fail "zelvik-render --version"
fi

app=$(at /usr/bin/zelvik)
if [[ ! -x $app ]]; then
  echo "SKIP: the package holds no zelvik app (not built): its window is not checked"
  exit 0
fi

# Start the installed app on a virtual screen with a window manager; its window must show.
E2E_APP=$app
start_x
start_app
wait_title "(n) Zelvik  { size = 160x160 }"
echo "PASS: the installed app shows its window '$(title)'"
