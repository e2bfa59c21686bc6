# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The session every script that runs Windows programs under Wine sets up (sourced; bash): the tests
# (tests/windows/wine.sh, e2e.sh), the bench (bench/run-bench-wine.sh) and the pictures
# (scripts/screenshot-windows.sh). On top of the X session of tests/e2e/xsession.sh (start_xvfb SIZE,
# start_openbox and their stops), which it sources:
#   wine_session ARCH PREFIX  Wine's environment for i686 or x86_64 and that prefix; sets $loader
#   boot_prefix [REGFILE]     the prefix made and booted, the shared settings and REGFILE imported in one go
#   start_keeper DIR          Wine's desktop started, and kept up until stop_keeper DIR
# How many times slower than natively this machine runs (TAVRIN_TEST_SLOWDOWN, an emulated machine's) stretches
# the waits.
# shellcheck source=tests/e2e/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/xsession.sh"

# The prefix and the loader for one architecture. No Mono or Gecko install prompts, no desktop menu entries;
# a test may add overrides of its own in TAVRIN_DLLOVERRIDES. Wine reads them from the environment a process
# starts with, and a program started from another inherits them. The display is the session's own, once its
# X server runs: none is taken over from the caller.
wine_session() { # wine_session i686|x86_64 PREFIX
    export WINEPREFIX=$2 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${TAVRIN_DLLOVERRIDES:+;$TAVRIN_DLLOVERRIDES}"
    unset DISPLAY WAYLAND_DISPLAY
    # Debian's "wine" wrapper always prefers the 32-bit loader once it is installed, even where the kernel
    # cannot run it, so the loader is named directly.
    case $1 in
    i686)
        export WINEARCH=win32
        loader=/usr/lib/wine/wine
        ;;
    x86_64)
        export WINEARCH=win64
        loader=/usr/lib/wine/wine64
        ;;
    *)
        echo "unknown architecture: $1" >&2
        exit 2
        ;;
    esac
    [ -x "$loader" ] || loader=$(command -v wine || echo wine)
    export WINELOADER=$loader
}

# A prefix made beforehand by the same Wine (TAVRIN_WINE_TEMPLATE; the 32-bit test machine's image has one)
# is copied rather than made again: making one takes a minute under emulation, a copy seconds.
new_prefix() {
    if [ -n "${TAVRIN_WINE_TEMPLATE:-}" ]; then
        cp -a "$TAVRIN_WINE_TEMPLATE" "$WINEPREFIX"
    else
        mkdir -p "$WINEPREFIX"
    fi
}

# What every prefix here gets: no polling for game controllers (winedevice would wake every millisecond,
# which drowns a clock's figures), and a program that crashes prints its backtrace and ends instead of
# waiting behind Wine's crash dialog.
shared_registry() {
    cat <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\winebus]
"Enable SDL"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

REG
}

# Makes (or copies) the prefix and boots it, then imports the shared settings and REGFILE (a regedit file's
# keys, without its REGEDIT4 line) in one go: every `reg add` would be a program start of its own, seconds
# each in an emulated machine. The services read some settings only when they start, so they start again,
# on a wineserver kept up between the programs that ends a minute after the last one, even if no cleanup
# comes. Fails (under set -e) at the first step that does.
boot_prefix() { # boot_prefix [REGFILE]
    new_prefix
    wineserver -p60
    "$loader" wineboot -i
    { shared_registry; [ -z "${1:-}" ] || cat "$1"; } >"$WINEPREFIX/drive_c/session.reg"
    "$loader" regedit /S 'C:\session.reg'
    wineserver -k
    wineserver -p60
}

# Wine closes its desktop a second after the last program on it has ended. A program that starts in that
# second is handed the desktop's X window just before it goes: its first window dies with an X error
# (BadWindow) and the program with status 1, before it has printed a line; and a desktop that starts again
# costs a second on every program's start. So a program waiting on a pipe (in DIR/keeper.fifo) keeps it up
# for the fixture's length, ten minutes at most per unit of slowdown, so nothing outlives an interrupted run
# long. The desktop starts with the first program that asks for it and inherits its environment: asked
# here, it is up before any test, and on the real clock. The output goes where the caller's goes, which
# must be a file: a keeper that held CTest's pipe would keep CTest waiting.
start_keeper() { # start_keeper DIR
    rm -f "$1/keeper.fifo"
    mkfifo "$1/keeper.fifo"
    setsid timeout $((600 * ${TAVRIN_TEST_SLOWDOWN:-1})) "$loader" cmd.exe <>"$1/keeper.fifo" &
    echo $! >"$1/keeper.pid"
    start_desktop
}

stop_keeper() { # stop_keeper DIR
    stop_pidfile "$1/keeper.pid" timeout
    rm -f "$1/keeper.fifo"
}

# Wine's desktop process, started now if it is not up yet.
start_desktop() {
    "$loader" rundll32.exe user32.dll,GetDesktopWindow </dev/null
}

geometry() { # geometry ID -> "X Y W H" of the X window (Wine's own frame included for its tool windows)
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
