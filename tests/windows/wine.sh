#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Wine for the Windows tests: prefixes inside the build tree, made afresh by a CTest fixture's setup, used
# by the tests, ended by the fixture's cleanup.
#   wine.sh setup       <build dir> <i686|x86_64>
#   wine.sh run         <build dir> <i686|x86_64> <program.exe> [arguments...]
#   wine.sh cleanup     <build dir> <i686|x86_64>
# The launcher's tests run without any display. The programs with windows (the class library's tests,
# tavrin.exe) get a prefix of their own and an X server (Xvfb) started for them:
#   wine.sh gui-setup   <build dir> <i686|x86_64>
#   wine.sh gui-run     <build dir> <i686|x86_64> <program.exe> [arguments...]
#                       (TAVRIN_WINE_DPI=120, 144, 192...: at that resolution, for this program only)
#   wine.sh gui-cleanup <build dir> <i686|x86_64>
# The programs are taken from <build dir>/<i686|x86_64> (a path below it may be given).
# Wine's own messages go to <build dir>/wine.log (wine-gui.log). The wineserver, the prefix's service
# processes and the X server outlive the program that started them; had they inherited CTest's pipe,
# CTest would wait for them to end after every test. So they only ever write to files here, and "run"
# prints the program's output once it has ended. The session itself is tests/windows/winesession.sh's.
# Its harness is bash; run as `sh wine.sh`, the script goes on in bash.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
set -eu
command=$1
build=$(cd "$2" && pwd)
arch=$3
shift 3

case $command in
gui-*)
    prefix=$build/guiprefix
    log=$build/wine-gui.log
    ;;
*)
    prefix=$build/prefix
    log=$build/wine.log
    ;;
esac
# shellcheck source=tests/windows/winesession.sh
. "$(dirname "$0")/winesession.sh"
wine_session "$arch" "$prefix"

# The document classes the launcher's tests open and the platform family each program name sees, for
# boot_prefix to import. Shaped as Windows ships its own where it matters: expandable commands (hex(2):
# their bytes and a closing zero), the file as "%L", protocol handlers for the web and mail schemes (all of
# them the recorder, so nothing reaches the host's browser). .tvx holds "Tavrin.Doc"; Tavrin.Expand's
# command is '%SystemDrive%\tavrin\recorder.exe "%1"', Tavrin.Media's
# '"%SystemDrive%\tavrin\recorder.exe" /prefetch:6 /Open "%L"'.
registry() {
    cat <<'REG'
[HKEY_LOCAL_MACHINE\Software\Classes\.tvd]
@="Tavrin.Doc"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Doc\Shell\open\Command]
@="\"C:\\tavrin\\recorder.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Doc\Shell\print\Command]
@="C:\\tavrin\\recorder.exe print \"%1\" \"%1\""

; A working class behind an expandable extension value: only the value's type stops the lookup.
[HKEY_LOCAL_MACHINE\Software\Classes\.tvx]
@=hex(2):54,61,76,72,69,6e,2e,44,6f,63,00

[HKEY_LOCAL_MACHINE\Software\Classes\.tvg]
@="Tavrin.Glued"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Glued\Shell\open\Command]
@=" glued"

[HKEY_LOCAL_MACHINE\Software\Classes\.tve]
@="Tavrin.Empty"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Empty\Shell\open\Command]
@=""

[HKEY_LOCAL_MACHINE\Software\Classes\.tvs]
@="Tavrin.Expand"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Expand\Shell\open\Command]
@=hex(2):25,53,79,73,74,65,6d,44,72,69,76,65,25,5c,74,61,76,72,69,6e,5c,72,65,\
  63,6f,72,64,65,72,2e,65,78,65,20,22,25,31,22,00

[HKEY_LOCAL_MACHINE\Software\Classes\.tvm]
@="Tavrin.Media"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Media\Shell\open\Command]
@=hex(2):22,25,53,79,73,74,65,6d,44,72,69,76,65,25,5c,74,61,76,72,69,6e,5c,72,\
  65,63,6f,72,64,65,72,2e,65,78,65,22,20,2f,70,72,65,66,65,74,63,68,3a,36,20,\
  2f,4f,70,65,6e,20,22,25,4c,22,00

[HKEY_LOCAL_MACHINE\Software\Classes\http\shell\open\command]
@="\"C:\\tavrin\\recorder.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\https]
@="URL:HyperText Transfer Protocol with Privacy"
"URL Protocol"=""

[HKEY_LOCAL_MACHINE\Software\Classes\https\shell\open\command]
@="\"C:\\tavrin\\recorder.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\mailto\shell\open\command]
@="\"C:\\tavrin\\recorder.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\.tvn]
@="Tavrin.NoCommand"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.NoCommand\Shell\open]
@=""

[HKEY_LOCAL_MACHINE\Software\Classes\.tvb]
@="Tavrin.Binary"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Binary\Shell\open\Command]
@=hex:01,02,03,04

; The test program takes every right but reading away from these keys before it uses them.
[HKEY_LOCAL_MACHINE\Software\Classes\.tvl]
@="Tavrin.Locked"

[HKEY_LOCAL_MACHINE\Software\Classes\Tavrin.Locked\Shell\open\Command]
@="\"C:\\tavrin\\recorder.exe\" \"%1\""

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\launch_win31.exe]
"Version"="win31"

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\launch_win98.exe]
"Version"="win98"

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\launch_winxp.exe]
"Version"="winxp"
REG
}

# The display's prefix: a virtual desktop, the X server's size. Every window lives inside one X window, so
# there is no window manager to wait for (without one, Wine waits about 2 s on every window it takes down)
# and the focus and activation are Wine's own.
screen=1280x1024
gui_registry() {
    cat <<REG
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="$screen"
REG
}

# The program's output is kept in a file and printed once it has ended.
run_program() {
    program=$1
    shift
    out=$build/$(basename "$program" .exe).out
    status=0
    "$loader" "$build/$arch/$program" "$@" >"$out" 2>>"$log" </dev/null || status=$?
    cat "$out"
    [ $status -eq 0 ] || echo "$program exited with $status; Wine's messages are in $log"
    return $status
}

case $command in
setup)
    wineserver -k >/dev/null 2>&1 || true # one left behind by an interrupted run
    rm -rf "$prefix"
    : >"$log"
    set +e
    (
        set -e
        registry >"$build/launch.reg"
        boot_prefix "$build/launch.reg"

        # Everything the programs use lives below C:\tavrin.
        tavrin=$prefix/drive_c/tavrin
        mkdir -p "$tavrin/work" "$tavrin/out" "$tavrin/docs"
        cp "$build/$arch/cross/recorder.exe" "$tavrin/recorder.exe"
        # The same program under document extensions: started only through a command line that has the
        # file glued in front.
        cp "$build/$arch/cross/recorder.exe" "$tavrin/recorder.tvg"
        cp "$build/$arch/cross/recorder.exe" "$tavrin/recorder.tve"
        : >"$tavrin/docs/letter.tvd" # the shell wants a document that exists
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
    run_program "$@" || exit $?
    ;;
cleanup)
    wineserver -k >>"$log" 2>&1 || true
    ;;
gui-setup)
    wineserver -k >/dev/null 2>&1 || true
    stop_keeper "$build"
    stop_xvfb "$build"
    rm -rf "$prefix"
    : >"$log"
    start_xvfb "$screen" "$build"
    set +e
    (
        set -e
        gui_registry >"$build/gui.reg"
        boot_prefix "$build/gui.reg"
        start_keeper "$build"
    ) >>"$log" 2>&1 </dev/null
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        echo "prefix setup failed ($status); Wine's messages are in $log"
        tail -n 20 "$log"
        stop_keeper "$build"
        stop_xvfb "$build"
        exit 1
    fi
    echo "prefix ready: $prefix ($WINEARCH) on display $DISPLAY"
    ;;
gui-run)
    [ -s "$build/display" ] || { echo "no X server: run gui-setup first"; exit 1; }
    DISPLAY=:$(cat "$build/display")
    export DISPLAY
    if [ -n "${TAVRIN_WINE_DPI:-}" ]; then
        # A program reads the resolution as it starts; the prefix goes back to 96 once it has ended. The
        # display's tests run one at a time, so no other program starts meanwhile.
        "$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TAVRIN_WINE_DPI" /f \
            >>"$log" 2>&1 </dev/null
        status=0
        run_program "$@" || status=$?
        "$loader" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >>"$log" 2>&1 </dev/null || true
        exit $status
    fi
    run_program "$@" || exit $?
    ;;
gui-cleanup)
    stop_keeper "$build"
    wineserver -k >>"$log" 2>&1 || true
    stop_xvfb "$build"
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
