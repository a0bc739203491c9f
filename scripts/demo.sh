#!/usr/bin/env bash
# Builds GlintPaneCA.dll and the demo installer, then installs it silently
# with Wine's msiexec while stand-ins of the tray application, an applet
# window and the desktop shell run, and prints what the actions did.
#     scripts/demo.sh [build directory]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-packages.sh
cmake --preset mingw -B "$build" >/dev/null
cmake --build "$build" --target GlintPaneCA demo_installer TrayApp AppletWindow ShellWindow StartRecorder

export GLINT_WINE_ROOT=$PWD/$build/wine-demo
. tests/wine/env.sh
trap 'bash tests/wine/cleanup.sh' EXIT
echo "== starting Wine (the first start creates its prefix)"
bash tests/wine/setup.sh >/dev/null
export WINEPREFIX=$(glint_prefix win32)
export DISPLAY=${DISPLAY:-$(glint_display)}
demo=$GLINT_WINE_ROOT/demo
mkdir -p "$demo"

# Starts a stand-in in the background and waits until its window exists.
start_stand_in() {
    local name=$1
    wine "$build/tests/$name.exe" >"$demo/$name.out" 2>/dev/null &
    echo $! >"$demo/$name.pid"
    for _ in $(seq 200); do
        grep -q ready "$demo/$name.out" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "$name did not start" >&2
    exit 1
}
# A process that has ended but is not yet reaped counts as closed (state Z).
running() { [ -r "/proc/$1/stat" ] && ! grep -q ') Z ' "/proc/$1/stat"; }
state() { if running "$(cat "$demo/$1.pid")"; then echo "still running"; else echo "closed"; fi; }

msi=$(wine winepath -w "$build/tests/installer/GlintPaneDemo.msi" 2>/dev/null)
log=$(wine winepath -w "$demo/install.log" 2>/dev/null)
wine msiexec /x "$msi" /qn >/dev/null 2>&1 || true
wine reg delete 'HKCU\Software\GlintForge\GlintPaneDemo' /f >/dev/null 2>&1 || true

start_stand_in ShellWindow
start_stand_in TrayApp
start_stand_in AppletWindow
echo "== running: desktop shell stand-in, tray application (window class GlintPane),"
echo "   applet window (property GlintPaneCpl.cpl)"
echo "== msiexec /i GlintPaneDemo.msi /qn"
status=0
wine msiexec /i "$msi" /qn /l*v "$log" || status=$?
echo "   msiexec exit code: $status"
echo "== the actions in the installer's log (LaunchTrayApp is deferred: it is listed"
echo "   when it is scheduled and again when the install script runs it)"
grep -aE "Action (start|ended) .*(GetAdminRights|CloseApps|LaunchTrayApp)\." "$demo/install.log" | sed 's/^/   /'

echo "== GetAdminRights: properties written to HKCU\\Software\\GlintForge\\GlintPaneDemo"
for name in IsAdmin IsElevatable; do
    value=$(wine reg query 'HKCU\Software\GlintForge\GlintPaneDemo' /v $name 2>/dev/null |
        tr -d '\r' | awk -v n=$name '$1 == n { print $3 }')
    echo "   $name = ${value:-(missing)}"
done
echo "== CloseApps"
sleep 0.5
echo "   tray application: $(state TrayApp)"
echo "   applet window:    $(state AppletWindow)"

echo "== LaunchTrayApp (CustomActionData = [#TrayProgramFile])"
record="$WINEPREFIX/drive_c/Program Files/GlintPaneDemo/StartRecorder.exe.txt"
for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
if [ -s "$record" ]; then
    { read -r commandLine; read -r folder; } < <(tr -d '\r' <"$record")
    echo "   started:           $commandLine"
    echo "   current directory: $folder"
    started=no
    # A process of this prefix running the installed program.
    for proc in /proc/[0-9]*; do
        { tr '\0' '\n' <"$proc/cmdline" | grep -q 'GlintPaneDemo.StartRecorder\.exe' &&
            tr '\0' '\n' <"$proc/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && started=yes; } 2>/dev/null
    done
    echo "   running:           $started"
else
    echo "   nothing was started"
    status=1
fi
exit $status
