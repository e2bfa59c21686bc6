# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts (sourced): a private X server, the clock library, window helpers.
# The sourcing script sets $work (a scratch directory) and a `cleanup` trap that kills $xvfb_pid, and keeps
# the program it starts in $app_pid.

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

# -displayfd picks a free display and tells it once the server is ready; -noreset keeps the server up
# between two instances, when no client is left (a resetting server then refuses the next one).
start_xvfb() { # sets $xvfb_pid and exports DISPLAY
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
}

start_openbox() { # starts a window manager on $DISPLAY, adds it to $pids, returns once it manages
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start"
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

menu() { # menu ID KEYS... : right-click the main window, then keys in its menu
    local id=$1 x y
    shift
    read -r x y < <(origin_of "$id")
    xdotool mousemove $((x + 60)) $((y + 40)) click 3
    sleep 0.5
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
