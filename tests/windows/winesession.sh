# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The session every script that runs Windows programs under Wine sets up (sourced; bash): the tests
# (tests/windows/wine.sh, e2e.sh), the test machine's image (guest/bake.sh), the bench
# (bench/run-bench-wine.sh) and the pictures (scripts/screenshot-windows.sh). On top of the X session of
# tests/e2e/xsession.sh (start_xvfb SIZE, start_openbox, the windows on the screen), which it sources:
#   wine_session ARCH PREFIX  Wine's environment for i686 or x86_64 and that prefix; sets $loader
#   boot_prefix [REGFILE]     the prefix made and booted, the shared settings and REGFILE imported in one go
#   start_keeper DIR          Wine's desktop started, and kept up until stop_keeper DIR
# and the client area of the windows Wine frames itself, for the app harness (tests/e2e/app.sh). How many
# times slower than natively this machine runs (TAVRIN_TEST_SLOWDOWN, an emulated machine's) stretches the
# waits.
# shellcheck source=tests/e2e/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/xsession.sh"
# shellcheck source=tests/windows/wineenv.sh
. "$(dirname "${BASH_SOURCE[0]}")/wineenv.sh"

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

# The client area of a window Wine frames itself (the forms are tool windows: Wine draws their border
# and small caption, the window manager adds nothing), measured on the screen: the caption bar is one
# solid colour and spans the client's width between two equal side borders; below it Wine draws a line
# of the face colour, then the client starts; the bottom border is as wide as the side ones.
wine_client_of() { # wine_client_of ID -> "X Y W H" of the client area on the screen, or nothing while unreadable
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    [ -n "$h" ] && [ "$w" -gt 40 ] || return 0
    import -window root -crop "${w}x30+$x+$y" +repage -depth 8 txt:- 2>/dev/null | awk -v w="$w" -v h="$h" -v x0="$x" -v y0="$y" '
        NR > 1 { split($1, at, /[,:]/); p[at[1] "," at[2]] = $3 }
        END {
            probe = w - 25; c = p[probe ",8"]
            for (y = 0; y < 30 && p[probe "," y] != c; y++) {}
            top = y
            for (; y < 30 && p[probe "," y] == c; y++) {}
            bottom = y - 1
            for (x = 0; x < w && p[x "," top] != c; x++) {}
            left = x
            for (x = w - 1; x >= 0 && p[x "," top] != c; x--) {}
            right = w - 1 - x
            if (top < 1 || bottom - top < 8 || left < 1 || left != right) exit
            print x0 + left, y0 + bottom + 2, w - left - right, h - bottom - 2 - right
        }'
}

wine_client_rect() { # wine_client_rect ID -> "X Y W H", once the window's frame can be read
    local id=$1 client=""
    poll 10 'client=$(wine_client_of "$id"); [ -n "$client" ]' || fail "no caption found on window $1"
    echo "$client"
}
client_finder=wine_client_rect
