#!/usr/bin/env bash
# Ends every Wine process of the run and the run's own Xvfb.
set -u
. "$(dirname "$0")/env.sh"
# Each wineserver takes a moment to end its processes: all at once. The
# shared prefixes and those that tests made for themselves.
for ready in "$GLINT_WINE_ROOT"/*/.ready; do
    [ -f "$ready" ] && WINEPREFIX=$(dirname "$ready") wineserver -k 2>/dev/null &
done
wait
pidfile=$GLINT_WINE_ROOT/xvfb.pid
if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null
    rm -f "$pidfile" "$GLINT_WINE_ROOT/display"
fi
exit 0
