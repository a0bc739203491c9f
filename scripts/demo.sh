#!/usr/bin/env bash
# Builds GlintPaneCA.dll and the demo installer, then installs and removes it
# with Wine's msiexec while stand-ins of the programs its actions act on run,
# and prints what each action did (tests/installer/run-demo.sh).
#     scripts/demo.sh [--interactive] [build directory]
# Without --interactive it runs on an Xvfb display of its own, answers the
# dialogs itself and saves pictures of them in <build directory>/demo/; with
# it, the dialogs are shown on $DISPLAY for you to answer.
set -eu
cd "$(dirname "$0")/.."
options=()
if [ "${1:-}" = --interactive ]; then
    options+=(--interactive)
    shift
fi
build=${1:-build}
scripts/install-packages.sh
cmake --preset mingw -B "$build" >/dev/null
cmake --build "$build" --target demo
exec tests/installer/run-demo.sh "${options[@]}" "$build"
