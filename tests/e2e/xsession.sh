# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the end-to-end scripts (sourced; bash): a private X server of a given size, a window manager,
# the clock library, window helpers. The sourcing script sets $work (a scratch directory) and a `cleanup`
# trap that kills $xvfb_pid, and keeps the program it starts in $app_pid. tests/windows/winesession.sh
# builds the Windows scripts' session on this one.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

require_tools() { # require_tools TOOL... : skip (77) when one is missing
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
    done
}

# The clock library is preloaded directly rather than through the faketime wrapper: the wrapper keeps the
# program as a child of its own (a kill stops only the wrapper) and leaves its semaphores behind when killed.
find_libfaketime() { # sets $libfaketime, or skips
    local candidate
    libfaketime=""
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [ -e "$candidate" ] && { libfaketime=$candidate; break; }
    done
    [ -n "$libfaketime" ] || { echo "SKIP: libfaketime missing"; exit 77; }
}

# An X server of its own, SIZE pixels (WxH) at 24 bits. -displayfd picks a free display and tells it once
# the server is ready; -noreset keeps the server up between two instances, when no client is left (a
# resetting server then refuses the next one). It runs in a session of its own and writes to files only,
# so a server meant to outlive the script (a CTest fixture's) takes none of the script's signals and holds
# no pipe of CTest's. DIR (default $work) gets its display number, pid and log.
start_xvfb() { # start_xvfb SIZE [DIR]: sets $xvfb_pid and exports DISPLAY
    local dir=${2:-$work} tries=0
    : >"$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$dir/display" </dev/null \
        >>"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    echo "$xvfb_pid" >"$dir/xvfb.pid"
    until [ -s "$dir/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt $((100 * ${TAVRIN_TEST_SLOWDOWN:-1})) ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            stop_xvfb "$dir"
            fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
        fi
        sleep 0.1
    done
    DISPLAY=":$(cat "$dir/display")"
    export DISPLAY
}

# Kills what a pid file names, but only while that pid still runs the program named: a pid left from an
# earlier run may belong to another process by now.
stop_pidfile() { # stop_pidfile FILE PROGRAM
    local pid
    if [ -s "$1" ]; then
        pid=$(cat "$1")
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ]; then
            kill "$pid" 2>/dev/null || true
        fi
    fi
    rm -f "$1"
}

stop_xvfb() { # stop_xvfb [DIR]: the server start_xvfb started with that DIR
    stop_pidfile "${1:-$work}/xvfb.pid" Xvfb
    rm -f "${1:-$work}/display"
}

# A window manager on $DISPLAY, in a session of its own as the X server is; returns once it manages.
start_openbox() { # start_openbox [DIR]: sets $openbox_pid, adds it to $pids; DIR (default $work) gets pid and log
    local dir=${1:-$work} tries=0
    setsid openbox </dev/null >>"$dir/openbox.log" 2>&1 &
    openbox_pid=$!
    echo "$openbox_pid" >"$dir/openbox.pid"
    pids+=("$openbox_pid")
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        [ $tries -le $((100 * ${TAVRIN_TEST_SLOWDOWN:-1})) ] || fail "openbox did not start: $(cat "$dir/openbox.log")"
        sleep 0.1
    done
}

stop_openbox() { # stop_openbox [DIR]
    stop_pidfile "${1:-$work}/openbox.pid" openbox
}

wait_window() { # wait_window NAME -> window id; the program's output is in $work/app.log
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    cat "$work/app.log" >&2
    fail "window '$1' did not appear"
}

wait_gone() { # wait_gone NAME: no visible window has that name any more
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window '$1' is still shown"
}

origin_of() { # origin_of ID -> "X Y"
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

click_at() { # click_at ID X Y (client coordinates)
    local ox oy
    read -r ox oy < <(origin_of "$1")
    xdotool mousemove $((ox + $2)) $((oy + $3)) click 1
}

# A window's layout grows with the font where it runs wider than the designed one; a point of the
# design is found at the same share of the window's width and height.
click_design() { # click_design ID X Y DESIGN_WIDTH DESIGN_HEIGHT (design client coordinates)
    local width height
    read -r width height < <(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    click_at "$1" $(($2 * width / $4)) $(($3 * height / $5))
}

shown_windows() { # shown_windows -> how many windows of the program are mapped, its menus among them
    xdotool search --onlyvisible --class '^tavrin$' 2>/dev/null | wc -l
}

# Keys wait until the menu is mapped, as a loaded machine may take longer than any guessed while; an
# opening that came before the window took input is lost, and is tried again.
menu_opened_by() { # menu_opened_by COMMAND...: runs COMMAND, back once the program shows one window more
    local before
    before=$(shown_windows)
    for _ in 1 2 3; do
        "$@"
        for _ in $(seq 30); do
            [ "$(shown_windows)" -gt "$before" ] && return 0
            sleep 0.1
        done
    done
    fail "no menu opened by $*"
}

menu() { # menu ID KEYS... : right-click the main window, then keys in its menu
    local id=$1 x y
    shift
    read -r x y < <(origin_of "$id")
    menu_opened_by xdotool mousemove $((x + 60)) $((y + 40)) click 3
    xdotool key "$@"
}

wait_exit() { # wait_exit WHAT: the program ends, with status 0, soon after WHAT
    local status=0
    for _ in $(seq 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "$1 did not end the program"
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "exit status $status after $1"
}
