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

# Every prefix is a clone of a template of its architecture, made once by
# wineboot beside the run's root, so that the runs of one build tree (tests,
# demo, benchmarks) share it. Nearly all of a prefix's 590 MB (32-bit) or
# 1.3 GB (64-bit) is Wine's own program and library files, which Wine only
# reads once the prefix is made: a clone shares those with its template by
# hard links. All else (the registry, .ini files, .update-timestamp) is a real
# copy, since Wine writes it, and in place: its registry files, for one, just
# when they have more than one link. Whoever puts a file over one of a
# prefix's files deletes it first, so that the shared file stays Wine's.
GLINT_WINE_TEMPLATES=${GLINT_WINE_ROOT%/*}/wine-templates
glint_shared_files='.*\.(dll|exe|drv|sys|ocx|cpl|acm|ax|ds|tlb|vxd|com|nls|msstyles)'

# Makes the template of an architecture once, and again for another Wine
# (whose first start would rewrite its files); concurrent callers wait for it.
# Beside it, <arch>.ready names the template (the clones carry a copy) and
# <arch>.sums holds the checksums of its files (check-templates.sh).
glint_ensure_template() {
    local arch=$1 template=$GLINT_WINE_TEMPLATES/$1 version
    version=$(wine --version)
    mkdir -p "$GLINT_WINE_TEMPLATES"
    (
        flock 9
        if [ "$(head -n1 "$template.ready" 2>/dev/null)" != "$version" ]; then
            rm -rf "$template" "$template.ready" "$template.sums"
            WINEARCH=$arch WINEPREFIX=$template wineboot -i >/dev/null 2>&1 9>&- || exit 1
            # A crashing test must end, not wait at Wine's crash dialog.
            WINEARCH=$arch WINEPREFIX=$template wine reg add 'HKCU\Software\Wine\WineDbg' \
                /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 9>&-
            WINEPREFIX=$template wineserver -w 9>&-
            (cd "$template" && find . -type f -print0 | xargs -0 b2sum) >"$template.sums"
            printf '%s\n%s\n' "$version" "$(date +%s.%N)" >"$template.ready"
        fi
    ) 9>"$template.lock"
}

# Makes a prefix once (its architecture is the first part of its name), and
# again when its template was made anew; concurrent callers wait for it.
glint_ensure_prefix() {
    local name=$1 arch=${1%%-*} prefix template
    prefix=$(glint_prefix "$name")
    template=$GLINT_WINE_TEMPLATES/$arch
    glint_ensure_template "$arch" || return 1
    mkdir -p "$GLINT_WINE_ROOT"
    (
        flock 9
        if ! cmp -s "$template.ready" "$prefix/.ready"; then
            if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null 9>&- || true; fi
            rm -rf "$prefix"
            cp -al "$template" "$prefix" || exit 1
            (cd "$template" && find . -type f -regextype posix-extended ! -iregex "$glint_shared_files" -print0 |
                xargs -0 cp -p --remove-destination --parents -t "$prefix") || exit 1
            # A test's own prefix belongs to tests that open and close many
            # windows: Wine frames them itself rather than waiting, 2 s for
            # each window that goes, for a window manager that Xvfb lacks.
            if [[ " $GLINT_PREFIXES " != *" $name "* ]]; then
                WINEARCH=$arch WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' \
                    /v Managed /d N /f >/dev/null 2>&1 9>&-
                WINEPREFIX=$prefix wineserver -w 9>&-
            fi
            cp "$template.ready" "$prefix/.ready"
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
