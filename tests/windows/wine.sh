#!/bin/sh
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
#   wine.sh gui-cleanup <build dir> <i686|x86_64>
# The programs are taken from <build dir>/<i686|x86_64> (a path below it may be given).
# Wine's own messages go to <build dir>/wine.log (wine-gui.log). The wineserver, the prefix's service
# processes and the X server outlive the program that started them; had they inherited CTest's pipe,
# CTest would wait for them to end after every test. So they only ever write to files here, and "run"
# prints the program's output once it has ended.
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
xvfb_pid=$build/xvfb.pid
xvfb_display=$build/xvfb.display
keeper_pid=$build/keeper.pid
keeper_fifo=$build/keeper.fifo
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko install prompts, no desktop menu entries; a test may add overrides of its own in
# TAVRIN_DLLOVERRIDES. Wine reads them from the environment a process starts with, and a program started
# from another inherits them.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${TAVRIN_DLLOVERRIDES:+;$TAVRIN_DLLOVERRIDES}"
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

# A prefix made beforehand by the same Wine (TAVRIN_WINE_TEMPLATE; the 32-bit test machine's image has one)
# is copied rather than made again: making one takes a minute under emulation, a copy seconds.
new_prefix() {
    if [ -n "${TAVRIN_WINE_TEMPLATE:-}" ]; then
        cp -a "$TAVRIN_WINE_TEMPLATE" "$prefix"
    else
        mkdir -p "$prefix"
    fi
}

# The document classes the launcher's tests open, the platform family each program name sees, and no
# polling for game controllers: one import, as every `reg add` is a program start of its own (seconds each
# in an emulated machine). Shaped as Windows ships its own where it matters: expandable commands (hex(2):
# their bytes and a closing zero), the file as "%L", protocol handlers for the web and mail schemes (all of
# them the recorder, so nothing reaches the host's browser). .tvx holds
# "Tavrin.Doc"; Tavrin.Expand's command is '%SystemDrive%\tavrin\recorder.exe "%1"', Tavrin.Media's
# '"%SystemDrive%\tavrin\recorder.exe" /prefetch:6 /Open "%L"'.
registry() {
    cat <<'REG'
REGEDIT4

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

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\winebus]
"Enable SDL"=dword:00000000
REG
}

# The display's prefix, in one import as well. A virtual desktop: every window lives inside one X window,
# so there is no window manager to wait for (without one, Wine waits about 2 s on every window it takes
# down) and the focus and activation are Wine's own. A program that crashes prints its backtrace and ends
# instead of waiting behind Wine's crash dialog. No polling for game controllers.
gui_registry() {
    cat <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\winebus]
"Enable SDL"=dword:00000000
REG
}

# Wine closes its virtual desktop a second after the last program on it has ended. A program that starts
# in that second is handed the desktop's X window just before it goes: its first window dies with an X
# error (BadWindow) and the program with status 1, before it has printed a line. A fast machine seldom
# lands there; the emulated 32-bit machine did. So a program waiting on a pipe stays on the desktop for the
# fixture's length (ten minutes at most per unit of slowdown, so nothing outlives an interrupted run long).
start_keeper() {
    rm -f "$keeper_fifo"
    mkfifo "$keeper_fifo"
    setsid timeout $((600 * ${TAVRIN_TEST_SLOWDOWN:-1})) "$loader" cmd.exe <>"$keeper_fifo" >>"$log" 2>&1 &
    echo $! >"$keeper_pid"
    # The desktop starts with the first program that asks for it; asked here, it is up before any test.
    "$loader" rundll32.exe user32.dll,GetDesktopWindow >>"$log" 2>&1 </dev/null
}

stop_keeper() {
    if [ -s "$keeper_pid" ]; then
        kill "$(cat "$keeper_pid")" 2>/dev/null || true
    fi
    rm -f "$keeper_pid" "$keeper_fifo"
}

stop_xvfb() {
    if [ -s "$xvfb_pid" ]; then
        kill "$(cat "$xvfb_pid")" 2>/dev/null || true
    fi
    rm -f "$xvfb_pid" "$xvfb_display"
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
        # Kept up between the tests so each program finds the server and the services running; a
        # minute after the last program it ends by itself even if the cleanup never comes.
        new_prefix
        wineserver -p60
        "$loader" wineboot -i

        # Everything the programs use lives below C:\tavrin.
        tavrin=$prefix/drive_c/tavrin
        mkdir -p "$tavrin/work" "$tavrin/out" "$tavrin/docs"
        cp "$build/$arch/cross/recorder.exe" "$tavrin/recorder.exe"
        # The same program under document extensions: started only through a command line that has the
        # file glued in front.
        cp "$build/$arch/cross/recorder.exe" "$tavrin/recorder.tvg"
        cp "$build/$arch/cross/recorder.exe" "$tavrin/recorder.tve"
        : >"$tavrin/docs/letter.tvd" # the shell wants a document that exists

        registry >"$tavrin/launch.reg"
        "$loader" regedit /S 'C:\tavrin\launch.reg'
        # The services read the controller setting when they start: they start again with the first test.
        wineserver -k
        wineserver -p60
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
    stop_keeper
    stop_xvfb
    rm -rf "$prefix"
    : >"$log"
    # An X server of its own, on the first free display number, which it writes once it accepts clients.
    : >"$xvfb_display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_display" </dev/null >>"$log" 2>&1 &
    echo $! >"$xvfb_pid"
    tries=0
    until [ -s "$xvfb_display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$(cat "$xvfb_pid")" 2>/dev/null; then
            echo "Xvfb did not start; its messages are in $log"
            stop_xvfb
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(cat "$xvfb_display")
    export DISPLAY
    set +e
    (
        set -e
        new_prefix
        wineserver -p60
        "$loader" wineboot -i
        gui_registry >"$prefix/drive_c/gui.reg"
        "$loader" regedit /S 'C:\gui.reg'
        wineserver -k
        wineserver -p60
        start_keeper
    ) >>"$log" 2>&1 </dev/null
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        echo "prefix setup failed ($status); Wine's messages are in $log"
        tail -n 20 "$log"
        stop_keeper
        stop_xvfb
        exit 1
    fi
    echo "prefix ready: $prefix ($WINEARCH) on display $DISPLAY"
    ;;
gui-run)
    [ -s "$xvfb_display" ] || { echo "no X server: run gui-setup first"; exit 1; }
    DISPLAY=:$(cat "$xvfb_display")
    export DISPLAY
    run_program "$@" || exit $?
    ;;
gui-cleanup)
    stop_keeper
    wineserver -k >>"$log" 2>&1 || true
    stop_xvfb
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
