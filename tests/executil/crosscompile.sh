#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the launcher (its portable part and its Win32 backend, with the core below it) for both Windows
# targets through the project's own CMake files and MinGW toolchain files, warnings as errors, then links
# the whole launcher into a DLL so every platform call must resolve. Both targets build at once, each in a
# tree of its own that is kept, so a second run compiles only what changed. Exit 77 (skipped) when a
# compiler is absent and nothing else failed.
# Usage: crosscompile.sh <source root> <scratch dir> <cmake>
set -u
root=$1
scratch=$2
cmake=$3

build() { # build ARCH: configures and builds its tree, links the DLL; the log goes to <tree>.log
    tree=$scratch/$1
    "$cmake" -S "$root" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$1.cmake" -DTAVRIN_BUILD_TESTS=OFF \
        -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_WERROR=ON >"$tree.log" 2>&1 || return 1
    "$cmake" --build "$tree" --target tavrin_executil >>"$tree.log" 2>&1 || return 1
    # A link that only warns still fails.
    log=$("$1-w64-mingw32-g++-win32" -shared -o "$tree/executil.dll" -Wl,--whole-archive \
        "$tree/executil/libtavrin_executil.a" -Wl,--no-whole-archive "$tree/core/libtavrin_core.a" \
        -lshell32 -ladvapi32 2>&1)
    status=$?
    echo "$log" >>"$tree.log"
    [ $status -eq 0 ] && [ -z "$log" ]
}

mkdir -p "$scratch" || exit 1
started=""
missing=""
for arch in i686 x86_64; do
    if ! command -v "$arch-w64-mingw32-g++-win32" >/dev/null 2>&1; then
        missing="$missing $arch-w64-mingw32-g++-win32"
        continue
    fi
    build "$arch" &
    eval "pid_$arch=$!"
    started="$started $arch"
done

failed=0
for arch in $started; do
    if wait "$(eval echo "\$pid_$arch")"; then
        echo "ok: $arch"
    else
        echo "FAIL: $arch"
        cat "$scratch/$arch.log"
        failed=1
    fi
done

[ $failed -ne 0 ] && exit 1
if [ -n "$missing" ]; then
    echo "SKIPPED: cross compiler not installed:$missing"
    exit 77
fi
exit 0
