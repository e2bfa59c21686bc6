#!/bin/sh
# SPDX-License-Identifier: MIT
# Wine for the Windows launcher tests: one prefix inside the build tree, made afresh by "setup" (a CTest
# fixture), used by "run", ended by "cleanup".
#   wine.sh setup   <build dir> <i686|x86_64>
#   wine.sh run     <build dir> <i686|x86_64> <program.exe> [arguments...]
#   wine.sh cleanup <build dir> <i686|x86_64>
# The programs are taken from <build dir>/<i686|x86_64>.
# Wine's own messages go to <build dir>/wine.log. The wineserver and the prefix's service processes
# outlive the program that started them; had they inherited CTest's pipe, CTest would wait for them to
# end after every test. So Wine only ever writes to files here, and "run" prints the program's output
# once it has ended.
set -eu
command=$1
build=$(cd "$2" && pwd)
arch=$3
shift 3

prefix=$build/prefix
log=$build/wine.log
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko install prompts, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# Debian's "wine" wrapper always prefers the 32-bit loader once it is installed, even where the kernel
# cannot run it, so the loader is named directly.
case $arch in
i686)
    export WINEARCH=win32
    loader=/usr/lib/wine/wine
    ;;
x86_64)
    export WINEARCH=win64
    loader=/usr/lib/wine/wine64
    ;;
*)
    echo "unknown architecture: $arch" >&2
    exit 2
    ;;
esac
[ -x "$loader" ] || loader=$(command -v wine)
export WINELOADER="$loader"

case $command in
setup)
    wineserver -k >/dev/null 2>&1 || true # one left behind by an interrupted run
    rm -rf "$prefix"
    : >"$log"
    set +e
    (
        set -e
        # Kept up between the tests so each program finds the server and the services running; a
        # minute after the last program it ends by itself even if the cleanup never comes.
        mkdir -p "$prefix"
        wineserver -p60
        "$loader" wineboot -i

        # Everything the programs use lives below C:\tavrin.
        tavrin=$prefix/drive_c/tavrin
        mkdir -p "$tavrin/work" "$tavrin/out" "$tavrin/docs"
        cp "$build/$arch/recorder.exe" "$tavrin/recorder.exe"
        # The same program under document extensions: started only through a command line that has the
        # file glued in front.
        cp "$build/$arch/recorder.exe" "$tavrin/recorder.tvg"
        cp "$build/$arch/recorder.exe" "$tavrin/recorder.tve"
        : >"$tavrin/docs/letter.tvd" # the shell wants a document that exists

        add() {
            "$loader" reg add "$@" /f
        }
        classes='HKLM\Software\Classes'
        recorder='C:\tavrin\recorder.exe'
        add "$classes\\.tvd" /ve /d Tavrin.Doc
        add "$classes\\Tavrin.Doc\\Shell\\open\\Command" /ve /d "\"$recorder\" \"%1\""
        add "$classes\\Tavrin.Doc\\Shell\\print\\Command" /ve /d "$recorder print \"%1\" \"%1\""
        # A working class behind an expandable extension value: only the value's type may stop it.
        add "$classes\\.tvx" /ve /t REG_EXPAND_SZ /d Tavrin.Doc
        add "$classes\\.tvg" /ve /d Tavrin.Glued
        add "$classes\\Tavrin.Glued\\Shell\\open\\Command" /ve /d " glued"
        add "$classes\\.tve" /ve /d Tavrin.Empty
        add "$classes\\Tavrin.Empty\\Shell\\open\\Command"
        add "$classes\\.tvs" /ve /d Tavrin.Expand
        add "$classes\\Tavrin.Expand\\Shell\\open\\Command" /ve /t REG_EXPAND_SZ /d "$recorder %SystemRoot% \"%1\""
        add "$classes\\.tvn" /ve /d Tavrin.NoCommand
        add "$classes\\Tavrin.NoCommand\\Shell\\open"
        add "$classes\\.tvb" /ve /d Tavrin.Binary
        add "$classes\\Tavrin.Binary\\Shell\\open\\Command" /ve /t REG_BINARY /d 01020304
        # The test program takes every right but reading away from these keys before it uses them.
        add "$classes\\.tvl" /ve /d Tavrin.Locked
        add "$classes\\Tavrin.Locked\\Shell\\open\\Command" /ve /d "\"$recorder\" \"%1\""

        # The platform family each program name sees.
        for version in win31 win98 winxp; do
            add "HKCU\\Software\\Wine\\AppDefaults\\launch_$version.exe" /v Version /d $version
        done
    ) >>"$log" 2>&1 </dev/null
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        echo "prefix setup failed ($status); Wine's messages are in $log"
        tail -n 20 "$log"
        exit 1
    fi
    echo "prefix ready: $prefix ($WINEARCH)"
    ;;
run)
    program=$1
    shift
    out=$build/$(basename "$program" .exe).out
    status=0
    "$loader" "$build/$arch/$program" "$@" >"$out" 2>>"$log" </dev/null || status=$?
    cat "$out"
    [ $status -eq 0 ] || echo "$program exited with $status; Wine's messages are in $log"
    exit $status
    ;;
cleanup)
    wineserver -k >>"$log" 2>&1 || true
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
