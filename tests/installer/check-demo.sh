#!/usr/bin/env bash
# Runs the demo's install and removal once and checks its report, action by
# action, and that its pictures of the dialogs exist and are not blank.
#     tests/installer/check-demo.sh <build directory>
set -u
cd "$(dirname "$0")/../.."
build=$1
report=$build/demo/report.txt
mkdir -p "$build/demo"
status=0
bash tests/installer/run-demo.sh "$build" >"$report" 2>&1 || { echo "FAILED: the demo ended with an error"; status=1; }
cat "$report"

# The pictures' folder as the report names it.
pictures=$build/demo
pictures=${pictures#"$PWD"/}
# The first line of a string of the resource library, as the dialogs show it.
product_text() { sed -n "s/^$2 //p" "resource_library/strings/$1.txt" | sed 's/<br>.*//'; }
# What each round must report, in this order. English answers Yes and "Do
# both": Disk Cleanup and the icon-cache tool start; German answers No twice.
# An entry is found in the line of the entry before or in a later one.
expected=()
for round in "en 6 10509 yes 9.52 /S, 9.26 /S; Ghostscript left: none" \
    "de 7 7 no none; Ghostscript left: 9.26, 9.52"; do
    read -r tag answer cache_answer tools removed <<<"$round"
    if [ $tools = yes ]; then started="started as"; else started="not started"; fi
    expected+=(
        "GetAdminRights: IsAdmin = 1, IsElevatable = 1"
        "CloseApps: tray application closed, applet window closed"
        'LaunchTrayApp: started "C:\Program Files\GlintPaneDemo\GlintPane.exe"'
        "in C:\Program Files\GlintPaneDemo, running"
        "shows: $(product_text $tag 10510)"
        "buttons: $(product_text $tag 6) | $(product_text $tag 7)"
        "pressed: $(product_text $tag $answer)"
        "picture: $pictures/ghostscript-question-$tag.png"
        "uninstallers run: $removed"
        "CloseApps: installed tray application closed, applet window closed"
        "ClearThumbnailCacheAtRemoval: the prompt"
        "shows: $(product_text $tag 10505)"
        "buttons: $(product_text $tag 10507) | $(product_text $tag 10508) | $(product_text $tag 10509) | $(product_text $tag 7)"
        "pressed: $(product_text $tag $cache_answer)"
        "picture: $pictures/cache-prompt-$tag.png"
        "Disk Cleanup (cleanmgr.exe recorder): $started"
    )
    [ $tools = yes ] && expected+=("/sagerun:1337")
    expected+=("icon-cache tool (ie4uinit.exe recorder): $started")
    [ $tools = yes ] && expected+=("-show")
    expected+=("install folder: removed")
done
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

# A picture of a dialog is a few hundred pixels wide and has many colours;
# a blank or black capture has one.
for picture in ghostscript-question-en ghostscript-question-de cache-prompt-en cache-prompt-de; do
    file=$build/demo/$picture.png
    read -r width height colours < <(identify -format '%w %h %k\n' "$file" 2>/dev/null) || true
    if [ "${width:-0}" -lt 200 ] || [ "${height:-0}" -lt 100 ] || [ "${colours:-0}" -lt 16 ]; then
        echo "FAILED: $file is missing or blank (${width:-?} x ${height:-?}, ${colours:-?} colours)"
        status=1
    fi
done
exit $status
