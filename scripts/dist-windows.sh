#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portable Windows downloads: tavrin-VERSION-win32.zip and tavrin-VERSION-win64.zip, each holding
# tavrin.exe, README.txt and LICENSE.txt (with Windows line ends, so Notepad shows them as meant), and a
# .sha256 file beside each. Made from the same inputs, the zips come out byte for byte the same.
#   dist-windows.sh VERSION EXE_I686 EXE_X86_64 OUT_DIR
set -Eeuo pipefail
trap 'echo "FAIL: ${0##*/}: status $? at line $LINENO: $BASH_COMMAND" >&2' ERR
[ $# = 4 ] || { echo "usage: $0 VERSION EXE_I686 EXE_X86_64 OUT_DIR" >&2; exit 2; }
version=$1
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A exe=([win32]=$2 [win64]=$3)
out=$4
for name in win32 win64; do
    [ -f "${exe[$name]}" ] || { echo "FAIL: ${exe[$name]} is missing: run make windows first" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crlf() { sed 's/\r*$/\r/'; }

# The licence as the Debian copyright file states it, in the usual plain form.
licence() {
    sed -n '/^Copyright:/ { s/^Copyright: */Copyright (c) /p; q }' "$root/packaging/copyright"
    echo
    sed -n '/^License: MIT$/,$ { /^License:/d; s/^ \.$//; s/^ //; p }' "$root/packaging/copyright" |
        sed -n '/./,$p' | sed -n '1,/^SOFTWARE\.$/p'
}

# A fixed time for every file, so the archive depends on the contents alone.
stamp=$(git -C "$root" log -1 --format=%cI 2>/dev/null || echo 2026-01-01T00:00:00Z)
for name in win32 win64; do
    base=tavrin-$version-$name
    dir=$work/$base
    mkdir -p "$dir"
    cp "${exe[$name]}" "$dir/tavrin.exe"
    sed "s/@VERSION@/$version/g" "$root/packaging/windows/README.txt" | crlf >"$dir/README.txt"
    licence | crlf >"$dir/LICENSE.txt"
    touch -d "$stamp" "$dir" "$dir"/*
    rm -f "$out/$base.zip"
    (cd "$work" && TZ=UTC zip -q -X -D -9 "$out/$base.zip" "$base/tavrin.exe" "$base/README.txt" "$base/LICENSE.txt")
    (cd "$out" && sha256sum "$base.zip" >"$base.zip.sha256")

    # What a user gets: the three files, unchanged, and a sum that checks.
    listing=$(unzip -Z1 "$out/$base.zip" | sort | tr '\n' ' ')
    [ "$listing" = "$base/LICENSE.txt $base/README.txt $base/tavrin.exe " ] ||
        { echo "FAIL: $base.zip holds: $listing" >&2; exit 1; }
    unzip -p "$out/$base.zip" "$base/tavrin.exe" | cmp -s - "${exe[$name]}" ||
        { echo "FAIL: $base.zip: tavrin.exe differs from ${exe[$name]}" >&2; exit 1; }
    unzip -p "$out/$base.zip" "$base/README.txt" | grep -q $'^Version '"$version"$'\r$' ||
        { echo "FAIL: $base.zip: README.txt lacks its version or Windows line ends" >&2; exit 1; }
    (cd "$out" && sha256sum --quiet -c "$base.zip.sha256")
    echo "$out/$base.zip ($(stat -c %s "$out/$base.zip") bytes), $base.zip.sha256"
done
