#!/usr/bin/env bash
# Builds everything and runs every benchmark (bench/*_bench programs) under
# Wine, as 32-bit Windows 7, on a display and prefix of their own.
#     scripts/bench.sh [build directory]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-packages.sh
cmake --preset mingw -B "$build" >/dev/null
cmake --build "$build"

export GLINT_WINE_ROOT=$PWD/$build/wine-bench
trap 'bash tests/wine/cleanup.sh' EXIT
bash tests/wine/setup.sh >/dev/null
for program in "$build"/bench/*_bench.exe; do
    echo "== $(basename "$program" .exe)"
    bash tests/wine/run-test.sh win32-win7 "$program"
done
