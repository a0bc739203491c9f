#!/usr/bin/env bash
# Runs the demo installer of a built tree through Wine's msiexec, an install
# and then a removal, with stand-ins of the programs its actions act on, and
# prints what each action did. By default it runs on an Xvfb display of its
# own and answers each dialog with the demo's clicker, saving a picture of
# the dialog under <build>/demo/; with --interactive it shows the dialogs on
# $DISPLAY and leaves them to the user.
#     tests/installer/run-demo.sh [--interactive] <build directory>
set -eu
interactive=no
if [ "${1:-}" = --interactive ]; then
    interactive=yes
    shift
fi
build=$(cd "${1:?usage: run-demo.sh [--interactive] <build directory>}" && pwd)
cd "$(dirname "$0")/../.."

export GLINT_WINE_ROOT=$build/wine-demo
if [ $interactive = yes ]; then
    [ -n "${DISPLAY:-}" ] || { echo "--interactive needs a display of your own (DISPLAY is not set)" >&2; exit 2; }
else
    # Headless, the pictures come out the same on every machine.
    unset DISPLAY
fi
. tests/wine/env.sh
trap 'bash tests/wine/cleanup.sh' EXIT
echo "== starting Wine (the first start creates its prefix)"
bash tests/wine/setup.sh win32 >/dev/null
export WINEPREFIX=$(glint_prefix win32)
export DISPLAY=$(glint_display)
work=$GLINT_WINE_ROOT/demo
pictures=$build/demo
mkdir -p "$work" "$pictures"
rm -f "$work"/*.out "$pictures"/*.png

quiet() { "$@" >/dev/null 2>&1; }
windows_path() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# The prefix answers as Windows 10. Headless there is no window manager, so
# Wine draws the windows' captions itself.
quiet wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f
if [ $interactive = yes ]; then
    quiet wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f || true
else
    quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
fi
echo "   prefix $WINEPREFIX: 32-bit Windows 10, display $DISPLAY$([ $interactive = yes ] || echo ' (Xvfb)')"

msi=$(windows_path "$build/tests/installer/GlintPaneDemo.msi")
results='HKCU\Software\GlintForge\GlintPaneDemo'
installed="$WINEPREFIX/drive_c/Program Files/GlintPaneDemo"
# A run that stopped early may have left the product installed.
quiet wine msiexec /x "$msi" /qn || true
quiet wine reg delete "$results" /f || true

# Starts a stand-in in the background and waits until its window exists.
start_stand_in() {
    local name=$1
    wine "$build/tests/$name.exe" >"$work/$name.out" 2>/dev/null &
    echo $! >"$work/$name.pid"
    for _ in $(seq 200); do
        grep -q ready "$work/$name.out" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "$name did not start" >&2
    exit 1
}
# A process that has ended but is not yet reaped counts as closed (state Z).
running() { [ -r "/proc/$1/stat" ] && ! grep -q ') Z ' "/proc/$1/stat"; }
state_of_pid() { if running "$1"; then echo "still running"; else echo "closed"; fi; }
state() { state_of_pid "$(cat "$work/$1.pid")"; }
# The process of this prefix that runs the installed tray program.
tray_program_pid() {
    local proc
    for proc in /proc/[0-9]*; do
        { tr '\0' '\n' <"$proc/cmdline" | grep -q 'GlintPaneDemo.GlintPane\.exe' &&
            tr '\0' '\n' <"$proc/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "${proc#/proc/}"; } 2>/dev/null
    done | head -n1
}
registry_value() { awk -v n="$2" '$1 == n { print $3 }' <<<"$1"; }

# msiexec with full UI, as a user runs it, its log in the work folder.
msiexec_run() {
    local verb=$1 log=$2
    wine msiexec "$verb" "$msi" /l*v "$(windows_path "$work/$log")" &
    msiexec_pid=$!
}
msiexec_wait() {
    local status=0
    wait "$msiexec_pid" || status=$?
    echo "   msiexec exit code: $status"
    [ $status -eq 0 ] || failed=yes
}
failed=no

echo "== running: desktop shell stand-in, tray application (window class GlintPane),"
echo "   applet window (property GlintPaneCpl.cpl)"
start_stand_in ShellWindow
start_stand_in TrayApp
start_stand_in AppletWindow

echo "== install: msiexec /i GlintPaneDemo.msi"
msiexec_run /i install.log
msiexec_wait
values=$(wine reg query "$results" 2>/dev/null | tr -d '\r')
echo "   GetAdminRights: IsAdmin = $(registry_value "$values" IsAdmin), IsElevatable = $(registry_value "$values" IsElevatable)"
echo "   CloseApps: tray application $(state TrayApp), applet window $(state AppletWindow)"
record="$installed/GlintPane.exe.txt"
for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
if [ -s "$record" ]; then
    { read -r commandLine; read -r folder; } < <(tr -d '\r' <"$record")
    rm -f "$record"
    tray=$(tray_program_pid)
    echo "   LaunchTrayApp: started $commandLine"
    echo "      in $folder, $([ -n "$tray" ] && echo running || echo 'not running')"
else
    echo "   LaunchTrayApp: nothing was started"
    failed=yes
fi

echo "== removal: msiexec /x GlintPaneDemo.msi, with the applet window open again"
start_stand_in AppletWindow
msiexec_run /x removal.log
msiexec_wait
echo "   CloseApps: installed tray application $([ -n "${tray:-}" ] && state_of_pid "$tray" || echo 'was not running'), applet window $(state AppletWindow)"
echo "   install folder: $([ -d "$installed" ] && echo 'still there' || echo removed)"
[ $failed = no ]
