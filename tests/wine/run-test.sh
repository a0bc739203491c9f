#!/usr/bin/env bash
# run-test.sh <arch>-<version> program.exe [arguments]
# Runs a Windows program as the given Windows version (winxp, vista, win7,
# win8, win81, win10) on 32-bit (win32) or 64-bit (win64, WoW64) Windows.
# With GLINT_WITHOUT_DISPLAY set it runs without an X display, in a prefix of
# its own; with GLINT_WINE_PREFIX set, in the prefix of that name.
# Wine keys the version by the program's file name, so each scenario (and
# prefix) runs its own copy of the program, beside the original.
set -eu
. "$(dirname "$0")/env.sh"
scenario=$1 program=$2
shift 2
arch=${scenario%%-*} version=${scenario#*-}
case $arch in win32|win64) ;; *) echo "unknown architecture $arch" >&2; exit 2 ;; esac
case $version in winxp|vista|win7|win8|win81|win10) ;; *) echo "unknown version $version" >&2; exit 2 ;; esac

prefix_name=$(glint_prefix_name "$arch")
glint_ensure_prefix "$prefix_name"
export WINEPREFIX=$(glint_prefix "$prefix_name")
if [ -n "${GLINT_WITHOUT_DISPLAY:-}" ]; then
    unset DISPLAY
else
    display=$(glint_display)
    [ -n "$display" ] && export DISPLAY=$display
fi

base=$(basename "$program" .exe)
copy=$(dirname "$program")/$base-$scenario${prefix_name#"$arch"}.exe
cp -f "$program" "$copy"
wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$copy")" /v Version /d "$version" /f >/dev/null 2>&1
status=0
# Tests that check the version answers read the scenario's version from here.
GLINT_WINDOWS_VERSION=$version wine "$copy" "$@" || status=$?
rm -f "$copy"
exit $status
