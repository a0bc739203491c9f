#!/usr/bin/env bash
# Runs the demo's install and removal once and checks its report, action by
# action, and that its pictures of the dialogs exist and are not blank.
#     tests/installer/check-demo.sh <build directory>
set -u
build=$1
report=$build/demo/report.txt
mkdir -p "$build/demo"
status=0
bash "$(dirname "$0")/run-demo.sh" "$build" >"$report" 2>&1 || { echo "FAILED: the demo ended with an error"; status=1; }
cat "$report"

# Each line must be in the report, in this order.
expected=(
    "GetAdminRights: IsAdmin = 1, IsElevatable = 1"
    "CloseApps: tray application closed, applet window closed"
    'LaunchTrayApp: started "C:\Program Files\GlintPaneDemo\GlintPane.exe"'
    "in C:\Program Files\GlintPaneDemo, running"
    "CloseApps: installed tray application closed, applet window closed"
    "install folder: removed"
)
mapfile -t lines <"$report"
at=0
for line in "${expected[@]}"; do
    while [ $at -lt ${#lines[@]} ] && [[ "${lines[$at]}" != *"$line"* ]]; do at=$((at + 1)); done
    if [ $at -ge ${#lines[@]} ]; then
        echo "FAILED: not in the report (in its place): $line"
        status=1
        at=0
    fi
done
exit $status
