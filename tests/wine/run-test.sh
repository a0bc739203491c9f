#!/usr/bin/env bash
# run-test.sh <arch>-<version> program.exe [arguments]
# Runs a Windows program as the given Windows version (winxp, vista, win7,
# win8, win81, win10) on 32-bit (win32) or 64-bit (win64, WoW64) Windows.
# Wine keys the version by the program's file name, so each scenario runs its
# own copy of the program, beside the original.
set -eu
. "$(dirname "$0")/env.sh"
scenario=$1 program=$2
shift 2
arch=${scenario%%-*} version=${scenario#*-}
case $arch in win32|win64) ;; *) echo "unknown architecture $arch" >&2; exit 2 ;; esac
case $version in winxp|vista|win7|win8|win81|win10) ;; *) echo "unknown version $version" >&2; exit 2 ;; esac

glint_ensure_prefix "$arch"
export WINEPREFIX=$(glint_prefix "$arch")
display=$(glint_display)
[ -n "$display" ] && export DISPLAY=$display

base=$(basename "$program" .exe)
copy=$(dirname "$program")/$base-$scenario.exe
cp -f "$program" "$copy"
wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$copy")" /v Version /d "$version" /f >/dev/null 2>&1
status=0
# Tests that check the version answers read the scenario's version from here.
GLINT_WINDOWS_VERSION=$version wine "$copy" "$@" || status=$?
rm -f "$copy"
exit $status
