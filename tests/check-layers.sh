#!/usr/bin/env bash
# check-layers.sh SOURCE_DIR
# A folder of the library includes only the folders below it:
# core < resources < ui < shell, dialogs < custom_actions, where custom_actions
# never includes dialogs and shell and dialogs do not include each other. No
# library folder includes tests/, tools/ or bench/. Prints every include that
# breaks the order and fails when there is one.
set -eu
cd "$1"

declare -A allowed=(
    [core]="core"
    [resources]="core resources"
    [ui]="core resources ui"
    [shell]="core resources ui shell"
    [dialogs]="core resources ui dialogs"
    [custom_actions]="core resources ui shell custom_actions"
)
project_folders='core|resources|ui|shell|dialogs|custom_actions|tests|tools|bench|resource_library'

status=0
for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || continue
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^\s*#\s*include\s*["<]([^/">]+)\/.*/\1/' <<<"$text")
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "$file:$line: $folder/ may not include $target/: $text"
            status=1
        fi
    done < <(grep -rnE "^\s*#\s*include\s*[\"<]($project_folders)/" "$folder" || true)
done
exit $status
