#!/usr/bin/env bash
# Ends every Wine process of the run and the run's own Xvfb.
set -u
. "$(dirname "$0")/env.sh"
for arch in win32 win64; do
    prefix=$(glint_prefix $arch)
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
done
pidfile=$GLINT_WINE_ROOT/xvfb.pid
if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null
    rm -f "$pidfile" "$GLINT_WINE_ROOT/display"
fi
exit 0
