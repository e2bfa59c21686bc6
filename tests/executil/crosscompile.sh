#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the launcher's portable code and its Win32 backend with both Windows cross compilers, then
# links them (with the runtime's exceptions from core) into a DLL so every platform call must resolve.
# Any diagnostic fails. Exit 77 (skipped) when a compiler is absent and nothing else failed.
# Usage: crosscompile.sh <source root> <scratch dir>
set -u
root=$1
scratch=$2
sources="executil/executil.cpp executil/registry.cpp executil/execplatform_win32.cpp core/sysutils.cpp core/unicode.cpp"
flags="-std=c++20 -Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wundef -Wformat=2"
failed=0
missing=""

for compiler in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix; do
    if ! command -v "$compiler" >/dev/null 2>&1; then
        missing="$missing $compiler"
        continue
    fi
    out="$scratch/$compiler"
    mkdir -p "$out" || exit 1
    objects=""
    broken=0
    for source in $sources; do
        object="$out/$(basename "$source" .cpp).o"
        # shellcheck disable=SC2086 # flags are meant to split
        log=$("$compiler" $flags -I"$root/core" -I"$root/executil" -c "$root/$source" -o "$object" 2>&1)
        status=$?
        if [ $status -ne 0 ] || [ -n "$log" ]; then
            echo "FAIL: $compiler $source"
            [ -n "$log" ] && echo "$log"
            broken=1
        fi
        objects="$objects $object"
    done
    if [ $broken -ne 0 ]; then
        failed=1
    else
        # shellcheck disable=SC2086
        log=$("$compiler" -shared -o "$out/executil.dll" $objects -lshell32 -ladvapi32 2>&1)
        if [ $? -ne 0 ] || [ -n "$log" ]; then
            echo "FAIL: $compiler link"
            echo "$log"
            failed=1
        else
            echo "ok: $compiler"
        fi
    fi
done

[ $failed -ne 0 ] && exit 1
if [ -n "$missing" ]; then
    echo "SKIPPED: cross compiler not installed:$missing"
    exit 77
fi
exit 0
