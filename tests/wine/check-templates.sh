#!/usr/bin/env bash
# Checks that each template prefix still holds the files it was made with: no
# run of the tests, the demo or the benchmarks wrote into a file that the
# prefixes cloned from it share with it by hard links.
set -u
. "$(dirname "$0")/env.sh"
check() {
    local changed
    changed=$(cd "$1" && b2sum --quiet -c "$1.sums" 2>&1)
    [ -z "$changed" ] && return 0
    echo "FAILED: files of the template $1 changed:"
    echo "$changed"
    return 1
}
status=0 pids=()
for sums in "$GLINT_WINE_TEMPLATES"/*.sums; do
    [ -f "$sums" ] && { check "${sums%.sums}" & pids+=($!); }
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ ${#pids[@]} -gt 0 ] || { echo "FAILED: no template in $GLINT_WINE_TEMPLATES"; status=1; }
exit $status
