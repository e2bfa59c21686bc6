# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The X session (sourced; bash): a private X server of a given size, a window manager, and the windows on
# it as the app harness (app.sh) and the scripts see them. tests/windows/winesession.sh builds the Wine
# session on this one; the bench uses it too. The sourcing script sets $work (a scratch directory) and an
# exit trap that stops what it started.
# What app.sh asks of every session: wait_window, wait_gone, client_rect, click_client, popup_menu,
# keyboard_menu, focus_window and keys, and park_pointer for the scripts; waysession.sh gives the same for
# Wayland.
# shellcheck source=tests/e2e/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# What a program started on this session gets on top of its environment: Qt takes the X server.
# shellcheck disable=SC2034 # read by app.sh
session_env=(QT_QPA_PLATFORM=xcb)

# An X server of its own, SIZE pixels (WxH) at 24 bits. -displayfd picks a free display and tells it once
# the server is ready; -noreset keeps the server up between two instances, when no client is left (a
# resetting server then refuses the next one). It runs in a session of its own and writes to files only,
# so a server meant to outlive the script (a CTest fixture's) takes none of the script's signals and holds
# no pipe of CTest's. DIR (default $work) gets its display number, pid and log.
start_xvfb() { # start_xvfb SIZE [DIR]: sets $xvfb_pid and exports DISPLAY
    local dir=${2:-$work}
    : >"$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$dir/display" </dev/null \
        >>"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    echo "$xvfb_pid" >"$dir/xvfb.pid"
    if ! poll 10 '[ -s "$dir/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null' || [ ! -s "$dir/display" ]; then
        stop_xvfb "$dir"
        fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
    fi
    DISPLAY=":$(cat "$dir/display")"
    export DISPLAY
}

stop_xvfb() { # stop_xvfb [DIR]: the server start_xvfb started with that DIR
    stop_pidfile "${1:-$work}/xvfb.pid" Xvfb
    rm -f "${1:-$work}/display"
}

# A window manager on $DISPLAY, in a session of its own as the X server is; returns once it manages.
start_openbox() { # start_openbox [DIR]: sets $openbox_pid; DIR (default $work) gets pid and log
    local dir=${1:-$work}
    setsid openbox </dev/null >>"$dir/openbox.log" 2>&1 &
    openbox_pid=$!
    echo "$openbox_pid" >"$dir/openbox.pid"
    poll 10 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        fail "openbox did not start: $(cat "$dir/openbox.log")"
}

stop_openbox() { # stop_openbox [DIR]
    stop_pidfile "${1:-$work}/openbox.pid" openbox
}

geometry() { # geometry ID -> "X Y W H" of the X window on the screen
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# A window of no size stands for a Wine program on the task bar and may carry a form's title: never it.
find_window() { # find_window TITLE -> id of a visible window of some size with exactly that title, or nothing
    local id w
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
        read -r _ _ w _ <<<"$(geometry "$id")"
        [ "${w:-0}" -gt 1 ] && { echo "$id"; return 0; }
    done
    return 0
}

wait_window() { # wait_window TITLE -> id
    local title=$1 id=""
    poll 15 'id=$(find_window "$title"); [ -n "$id" ]' || fail "window '$title' did not appear"
    echo "$id"
}

wait_gone() { # wait_gone TITLE: no visible window has that title any more
    local title=$1
    poll 10 '[ -z "$(find_window "$title")" ]' || fail "window '$title' is still shown"
}

# The client area: the X window itself, unless the program draws its frame inside it (Wine's tool windows),
# where $client_finder names the function that finds it.
client_rect() { # client_rect ID -> "X Y W H" on the screen
    if [ -n "${client_finder:-}" ]; then
        "$client_finder" "$1"
    else
        geometry "$1"
    fi
}

click_client() { # click_client ID X Y [BUTTON]: at that point of the client area
    local x y
    read -r x y _ _ <<<"$(client_rect "$1")"
    xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}

# A popup menu is a window of the program (X class CLASS) with its corner where it was opened. A click that
# came before the window took input is lost: clicked again.
menu_at() { # menu_at X Y CLASS -> id of the program's window with its corner at X,Y, or nothing
    local id x y
    for id in $(xdotool search --onlyvisible --class "^$3\$" 2>/dev/null || true); do
        read -r x y _ _ <<<"$(geometry "$id")"
        [ "$x $y" = "$1 $2" ] && { echo "$id"; return 0; }
    done
    return 0
}

popup_menu() { # popup_menu ID X Y CLASS -> id of the menu a right click there opened
    # shellcheck disable=SC2034 # the condition reads it
    local x y class=$4 menu=""
    read -r x y _ _ <<<"$(client_rect "$1")"
    x=$((x + $2)) y=$((y + $3))
    for _ in 1 2 3; do
        xdotool mousemove "$x" "$y" click 3
        if poll 2 'menu=$(menu_at "$x" "$y" "$class"); [ -n "$menu" ]'; then
            echo "$menu"
            return 0
        fi
        xdotool key Escape
    done
    fail "no menu opened at $x,$y"
}

shown_windows() { # shown_windows CLASS -> how many windows of that X class are mapped, menus among them
    xdotool search --onlyvisible --class "^$1\$" 2>/dev/null | wc -l
}

keyboard_menu() { # keyboard_menu ID KEY CLASS: KEY pressed in the focused window, back once its menu shows
    # shellcheck disable=SC2034 # the condition reads it
    local before class=$3
    before=$(shown_windows "$class")
    keys "$2"
    poll 5 '[ "$(shown_windows "$class")" -gt "$before" ]' || fail "$2 opened no menu"
}

# Without a window manager the keyboard follows the pointer.
focus_window() { # focus_window ID: the keys go to it
    local x y w h
    read -r x y w h <<<"$(client_rect "$1")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
}

keys() { # keys KEY...: key names, with modifiers as in shift+F10
    xdotool key "$@"
}

park_pointer() { # park_pointer: the pointer in the screen's corner, where it covers nothing and opens no hint
    xdotool mousemove 0 0
}
