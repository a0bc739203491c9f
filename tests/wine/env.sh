# Shared by the Wine scripts: the project's prefixes and display under the build tree.
: "${GLINT_WINE_ROOT:?GLINT_WINE_ROOT must name the wine folder of the build tree}"
export WINEDEBUG=-all
# No Mono or Gecko installers and no desktop menus in the test prefixes; a
# scenario's own overrides (such as d2d1=d) come after.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# The prefixes of a run: one per architecture, and a 32-bit one for runs
# without an X display. Wine's desktop process starts on the display of the
# first program that needs it and serves every later one of its prefix, so a
# program run without a display must not share a prefix with the others.
GLINT_PREFIXES="win32 win64 win32-nodisplay"

glint_prefix() { echo "$GLINT_WINE_ROOT/$1"; }

# The prefix that a program of this architecture runs in. Tests that change
# the prefix itself (its explorer.exe, its session) name one of their own in
# GLINT_WINE_PREFIX, which starts with the architecture.
glint_prefix_name() {
    if [ -n "${GLINT_WINE_PREFIX:-}" ]; then
        echo "$GLINT_WINE_PREFIX"
    elif [ -n "${GLINT_WITHOUT_DISPLAY:-}" ]; then
        echo "$1-nodisplay"
    else
        echo "$1"
    fi
}

# Whether the programs of the prefix run on the run's display.
glint_prefix_has_display() { [ "${1%-nodisplay}" = "$1" ]; }

# Creates a prefix once (its architecture is the first part of its name);
# concurrent callers wait for it.
glint_ensure_prefix() {
    local name=$1 arch=${1%%-*} prefix
    prefix=$(glint_prefix "$name")
    mkdir -p "$GLINT_WINE_ROOT"
    (
        flock 9
        if [ ! -f "$prefix/.ready" ]; then
            rm -rf "$prefix"
            WINEARCH=$arch WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1 9>&- || exit 1
            # A crashing test must end, not wait at Wine's crash dialog.
            WINEARCH=$arch WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\WineDbg' \
                /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 9>&-
            # A test's own prefix belongs to tests that open and close many
            # windows: Wine frames them itself rather than waiting, 2 s for
            # each window that goes, for a window manager that Xvfb lacks.
            if [[ " $GLINT_PREFIXES " != *" $name "* ]]; then
                WINEARCH=$arch WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' \
                    /v Managed /d N /f >/dev/null 2>&1 9>&-
            fi
            WINEPREFIX=$prefix wineserver -w 9>&-
            touch "$prefix/.ready"
        fi
    ) 9>"$GLINT_WINE_ROOT/$name.lock"
}

# The display of this run: the caller's, or the Xvfb that setup.sh started.
glint_display() {
    if [ -n "${DISPLAY:-}" ]; then
        echo "$DISPLAY"
    elif [ -f "$GLINT_WINE_ROOT/display" ]; then
        cat "$GLINT_WINE_ROOT/display"
    fi
}
