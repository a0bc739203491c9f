#!/usr/bin/env bash
# Installs what the build and the tests need on Debian, skipping what is there.
set -eu
# g++ (the host's own compiler) builds the build-time programs in tools/; the
# x86-64 mingw-w64 compiler builds the tests' 64-bit stand-ins of Explorer and
# of the system tools.
# libgl1:i386 (only recommended by Wine) lets Direct2D draw through Mesa.
# imagemagick takes and checks the demo's pictures of its dialogs.
# fp-utils gives chmcmd, which compiles the help file of the dialog tests.
packages=(cmake ninja-build g++ g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix googletest
          wine wine32:i386 wine64 wixl
          xvfb libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386
          imagemagick fp-utils)
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
fi
as_root apt-get update -qq
# dpkg's progress is shown only when the installation fails.
log=$(mktemp)
if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
rm -f "$log"
