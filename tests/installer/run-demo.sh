#!/usr/bin/env bash
# Runs the demo installer of a built tree through Wine's msiexec, an install
# and then a removal in English and again in German, with stand-ins of the
# programs its actions act on, and prints what each action did. By default it
# runs on an Xvfb display of its own and answers each dialog with the demo's
# clicker, saving a picture of the dialog under <build>/demo/; with
# --interactive it shows the dialogs on $DISPLAY and leaves them to the user.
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

# Ghostscript 9.26 and 9.52 as the action finds them: a version key and an
# uninstall entry each, whose stand-in uninstaller removes both with /S and
# notes each run in runs.txt.
ghostscript="$WINEPREFIX/drive_c/Program Files/gs"
install_ghostscript() {
    local version
    rm -rf "$ghostscript"
    printf 'REGEDIT4\n\n' >"$work/ghostscript.reg"
    for version in 9.26 9.52; do
        mkdir -p "$ghostscript/$version-32"
        cp "$build/tests/GhostscriptUninstaller.exe" "$ghostscript/$version-32/uninstgs.exe"
        printf '[HKEY_LOCAL_MACHINE\\Software\\GPL Ghostscript\\%s]\n\n' $version
        printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\GPL Ghostscript %s]\n' $version
        printf '"UninstallString"="\\"C:\\\\Program Files\\\\gs\\\\%s-32\\\\uninstgs.exe\\""\n\n' $version
    done >>"$work/ghostscript.reg"
    quiet wine regedit /S "$(windows_path "$work/ghostscript.reg")"
}
ghostscript_versions() {
    local versions
    versions=$(wine reg query 'HKLM\Software\GPL Ghostscript' 2>/dev/null | tr -d '\r' |
        sed -n 's/^HKEY_LOCAL_MACHINE\\Software\\GPL Ghostscript\\//p' | sort | paste -sd, | sed 's/,/, /g')
    echo "${versions:-none}"
}
ghostscript_runs() {
    local runs
    runs=$(sed 's/-32 / /' "$ghostscript/runs.txt" 2>/dev/null | tr -d '\r' | paste -sd, | sed 's/,/, /g')
    echo "${runs:-none}"
}

# Disk Cleanup and the icon-cache tool, which Wine lacks: recorders in their
# place in system32 note each start in <tool>.exe.log beside them.
system32="$WINEPREFIX/drive_c/windows/system32"
install_tool_recorders() {
    local tool
    for tool in cleanmgr ie4uinit; do
        # Removed first: the prefix's files may be hard links shared with others.
        rm -f "$system32/$tool.exe" "$system32/$tool.exe.log"
        cp "$build/tests/ToolRecorder.exe" "$system32/$tool.exe"
    done
}
# How the recorder of <tool> was started, once it has; "not started" when it
# has not after <seconds>.
tool_started() {
    local log="$system32/$1.exe.log" command
    for _ in $(seq $((${2} * 10))); do [ -s "$log" ] && break; sleep 0.1; done
    command=$({ tr -d '\r' <"$log"; } 2>/dev/null | sed -n 's/^[0-9]* start //p' | paste -sd ';' | sed 's/;/; /g')
    echo "${command:+started as }${command:-not started}"
}

shown() { echo "${1#"$PWD"/}"; }
# The first line of string <id> of the resource library in the language <tag>,
# from its source: the caption of a button or a main instruction.
product_text() { sed -n "s/^$2 //p" "resource_library/strings/$1.txt" | sed 's/<br>.*//'; }
# Answers the dialog of the main instruction string <instruction> with the
# button of caption string <answer> after saving its picture; with
# --interactive it is left to the user. What the dialog showed goes to
# <name>.dialog in the work folder, for the report.
answer_dialog() {
    local tag=$1 instruction answer picture=$4 report=$work/$5.dialog info x y w h pressed
    instruction=$(product_text "$tag" "$2")
    answer=$(product_text "$tag" "$3")
    if [ $interactive = yes ]; then
        echo "      shown to you; what follows is what you chose" >"$report"
        return
    fi
    if ! info=$(wine "$build/tests/DialogClicker.exe" "$instruction" 2>/dev/null | tr -d '\r'); then
        { echo "      FAILED: no dialog \"$instruction\" appeared"; sed 's/^other /      on screen: /' <<<"$info"; } >"$report"
        failed=yes
        return
    fi
    sleep 2.5 # a window just shown is painted in the moments after
    read -r x y w h < <(sed -n 's/^window //p' <<<"$info")
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$pictures/$picture"
    pressed=$(wine "$build/tests/DialogClicker.exe" "$instruction" "$answer" 2>/dev/null | tr -d '\r' |
        sed -n 's/^pressed //p') || true
    {
        sed -n 's/^text /      shows: /p' <<<"$info"
        echo "      buttons: $(sed -n 's/^button //p' <<<"$info" | sed 's/ \/ .*//' | paste -sd '|' | sed 's/|/ | /g')"
        echo "      pressed: ${pressed:-(nothing: the press failed)}"
        echo "      picture: $(shown "$pictures/$picture")"
    } >"$report"
    [ -n "$pressed" ] || failed=yes
}

# One install and removal in the UI language of the table's index <language>.
run_round() {
    local language=$1 name=$2 tag=$3 ghostscript_answer=$4 cache_answer=$5 tools_wait=$6
    echo "== $name: HKCU\\Software\\GlintForge\\GlintPane\\User, Language = $language"
    quiet wine reg add 'HKCU\Software\GlintForge\GlintPane\User' /v Language /t REG_DWORD /d "$language" /f
    install_ghostscript
    start_stand_in TrayApp
    start_stand_in AppletWindow
    echo "   running: tray application (window class GlintPane), applet window (property"
    echo "   GlintPaneCpl.cpl), desktop shell; installed: Ghostscript $(ghostscript_versions)"

    echo "== install: msiexec /i GlintPaneDemo.msi"
    msiexec_run /i install-$tag.log
    answer_dialog $tag 10510 "$ghostscript_answer" ghostscript-question-$tag.png ghostscript
    msiexec_wait
    local values record commandLine folder
    values=$(wine reg query "$results" 2>/dev/null | tr -d '\r')
    echo "   GetAdminRights: IsAdmin = $(registry_value "$values" IsAdmin), IsElevatable = $(registry_value "$values" IsElevatable)"
    echo "   CloseApps: tray application $(state TrayApp), applet window $(state AppletWindow)"
    record="$installed/GlintPane.exe.txt"
    for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
    tray=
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
    echo "   UninstallGhostscript: the question"
    cat "$work/ghostscript.dialog"
    echo "      uninstallers run: $(ghostscript_runs); Ghostscript left: $(ghostscript_versions)"

    echo "== removal: msiexec /x GlintPaneDemo.msi, with the applet window open again"
    start_stand_in AppletWindow
    install_tool_recorders
    msiexec_run /x removal-$tag.log
    answer_dialog $tag 10505 "$cache_answer" cache-prompt-$tag.png cache
    msiexec_wait
    echo "   CloseApps: installed tray application $([ -n "$tray" ] && state_of_pid "$tray" || echo 'was not running'), applet window $(state AppletWindow)"
    echo "   ClearThumbnailCacheAtRemoval: the prompt"
    cat "$work/cache.dialog"
    # The tools run on threads of their own, which the action does not wait for.
    echo "      Disk Cleanup (cleanmgr.exe recorder): $(tool_started cleanmgr "$tools_wait")"
    echo "      icon-cache tool (ie4uinit.exe recorder): $(tool_started ie4uinit "$tools_wait")"
    echo "   install folder: $([ -d "$installed" ] && echo 'still there' || echo removed)"
}

start_stand_in ShellWindow
# English answers Yes and "Do both", German No and No.
run_round 5 English en 6 10509 10
run_round 7 Deutsch de 7 7 2
[ $failed = no ]
