#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles the Windows resource script for both Windows targets and reads the result back: the icon
# group and a version block that names the product and matches the CMake project version.
# Usage: windres.sh tavrin.rc WORKDIR VERSION   (exit 77 when no mingw-w64 windres is installed)
set -eu
rc=$1
work=$2
version=$3

found=""
for tool in i686-w64-mingw32-windres x86_64-w64-mingw32-windres; do
    command -v "$tool" >/dev/null 2>&1 && found="$found $tool"
done
if [ -z "$found" ]; then
    echo "SKIP: no mingw-w64 windres (Debian: binutils-mingw-w64-i686)"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
# "1.0" as the four numbers of FILEVERSION: 1, 0, 0, 0
numbers=$(echo "$version.0.0.0" | cut -d. -f1-4 | sed 's/\./, /g')

fail=0
expect() { # expect FILE TEXT
    if ! grep -qF -- "$2" "$1"; then
        echo "FAIL: $1 lacks: $2"
        fail=1
    fi
}
for tool in $found; do
    out="$work/$tool"
    # The object file is what the build links; the .res, read back, shows what went in.
    "$tool" -O coff -i "$rc" -o "$out.o"
    "$tool" -O res -i "$rc" -o "$out.res"
    "$tool" -J res -i "$out.res" -O rc -o "$out.rc"
    expect "$out.rc" "RT_GROUP_ICON"
    expect "$out.rc" "Has 6 elements"
    expect "$out.rc" "FILEVERSION $numbers"
    expect "$out.rc" "PRODUCTVERSION $numbers"
    expect "$out.rc" "VALUE \"ProductName\", \"Tavrin\""
    expect "$out.rc" "VALUE \"ProductVersion\", \"$version\""
    expect "$out.rc" "VALUE \"OriginalFilename\", \"tavrin.exe\""
    echo "$tool: checked"
done
exit $fail
