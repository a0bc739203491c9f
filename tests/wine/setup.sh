#!/usr/bin/env bash
# Starts what a test run shares: an Xvfb display (unless DISPLAY is given),
# the prefixes (all of env.sh's, or those named), and a persistent
# wineserver for each so that starts are fast.
#     setup.sh [win32|win64|win32-nodisplay ...]
set -eu
. "$(dirname "$0")/env.sh"
names=("$@")
[ $# -eq 0 ] && read -ra names <<<"$GLINT_PREFIXES"
mkdir -p "$GLINT_WINE_ROOT"

if [ -z "${DISPLAY:-}" ]; then
    pidfile=$GLINT_WINE_ROOT/xvfb.pid
    if ! { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }; then
        exec 8>"$GLINT_WINE_ROOT/xvfb.displayfd"
        setsid Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$GLINT_WINE_ROOT/xvfb.log" 2>&1 &
        echo $! >"$pidfile"
        exec 8>&-
        # Xvfb writes its display number once it accepts clients; a loaded
        # machine may take a while.
        for _ in $(seq 600); do
            [ -s "$GLINT_WINE_ROOT/xvfb.displayfd" ] && break
            sleep 0.1
        done
        number=$(head -n1 "$GLINT_WINE_ROOT/xvfb.displayfd")
        if [ -z "$number" ]; then
            echo "Xvfb did not start; see $GLINT_WINE_ROOT/xvfb.log" >&2
            exit 1
        fi
        echo ":$number" >"$GLINT_WINE_ROOT/display"
    fi
    echo "display $(cat "$GLINT_WINE_ROOT/display")"
fi

pids=()
for name in "${names[@]}"; do
    glint_ensure_prefix "$name" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
# wineserver -p returns once its server listens (it fails where one runs
# already). A test's wine must find it there: a server that wine starts
# itself keeps that test's output open.
for name in "${names[@]}"; do
    WINEPREFIX=$(glint_prefix "$name") setsid -w wineserver -p >/dev/null 2>&1 </dev/null || true
done

# A keeper of each prefix's desktop (tests/wine/DesktopKeeper.cpp), given as
# GLINT_DESKTOP_KEEPER, starts it on the display of the prefix's runs.
if [ -n "${GLINT_DESKTOP_KEEPER:-}" ]; then
    display=$(glint_display)
    for name in "${names[@]}"; do
        ready=$GLINT_WINE_ROOT/$name.keeper
        rm -f "$ready"
        (
            if glint_prefix_has_display "$name"; then
                export DISPLAY=$display
            else
                unset DISPLAY
            fi
            WINEPREFIX=$(glint_prefix "$name") setsid wine "$GLINT_DESKTOP_KEEPER" </dev/null >"$ready" 2>/dev/null &
        )
    done
    for name in "${names[@]}"; do
        ready=$GLINT_WINE_ROOT/$name.keeper
        for _ in $(seq 1200); do
            grep -q ready "$ready" 2>/dev/null && break
            sleep 0.1
        done
        grep -q ready "$ready" || { echo "the desktop of prefix $name did not start" >&2; exit 1; }
    done
fi
echo "prefixes ready"
