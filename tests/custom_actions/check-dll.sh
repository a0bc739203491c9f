#!/usr/bin/env bash
# check-dll.sh objdump GlintPaneCA.dll GlintPaneCA.def
# The DLL is extracted alone from the installer's Binary table: it must import
# only DLLs that every Windows it is made for has (Direct2D and WIC are loaded
# on first use, since Vista may lack them), export exactly the actions of its
# module-definition file under their plain names, and stay within 512 KiB,
# since every action extracts and loads it anew.
set -eu
objdump=$1 dll=$2 def=$3
status=0
max_size=524288

size=$(stat -c %s "$dll")
if [ "$size" -gt $max_size ]; then
    echo "$(basename "$dll") is $size bytes, over $max_size"
    status=1
fi

# Windows' own DLLs; a new one is added here deliberately, never a runtime of the toolchain.
system='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|msi|msvcrt|uxtheme|version|comctl32)\.dll$'
while read -r name; do
    if ! echo "$name" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
        echo "imports a DLL that is not part of Windows: $name"
        status=1
    fi
done < <("$objdump" -p "$dll" | sed -n 's/^\s*DLL Name: //p')

expected=$(sed -n '/^EXPORTS/,$p' "$def" | tail -n +2 | sed 's/;.*//' | awk 'NF { print $1 }' | sort)
actual=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[\s*[0-9]*\] //p' | sort)
if [ "$expected" != "$actual" ]; then
    echo "exports differ from $(basename "$def"):"
    diff <(echo "$expected") <(echo "$actual") || true
    status=1
fi
[ $status = 0 ] && echo "size: $size bytes" && echo "imports: $("$objdump" -p "$dll" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')" &&
    echo "exports: $(echo $actual)"
exit $status
