#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of the real binary under a private X server: e2e.sh TAVRIN CASE
# Cases: window (size, modes by mouse and keys, quit), bell (rings through xdg-open), bell-paused (the
# program stopped across the alarm rings when it goes on), bell-fails (a bell that can't open its file says
# so in one error box, with the real xdg-open or none), about (home page link), frames (under a window
# manager: captions, tool-window frames, the mode heights, the title bar's close), hidpi (at 200 % on a
# 1280 x 800 screen under a window manager: the modes' sizes, every window whole on the screen once settled),
# late-wm (a window manager that starts, and starts again, after the clock: the mode heights).
# shellcheck disable=SC2016 # poll's conditions are expanded when it evaluates them
set -euo pipefail

app_command=("$1")
case_name=$2
work=$(mktemp -d)
xvfb_pid=""

cleanup() {
    stop_app
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=xsession.sh
. "$(dirname "$0")/xsession.sh"
# shellcheck source=app.sh
. "$(dirname "$0")/app.sh"
require_tools Xvfb xdotool xwininfo xprop
find_libfaketime
if [ "$case_name" = hidpi ]; then
    start_xvfb 1280x800
else
    start_xvfb 1024x768
fi
record_opener

arm_bell() { # arm_bell HHMMSS FILE: the Bell dialog from the clock's menu, a clock time, "on", the file, OK
    local bell
    menu "Bell"
    bell=$(wait_window "$bell_title")
    sleep 0.3
    click_design "$bell" bell time # from its start
    keys Home
    xdotool type --delay 40 "$1"
    click_design "$bell" bell on
    click_design "$bell" bell file # whatever it held before
    keys ctrl+a
    xdotool type --delay 20 "$2"
    keys Return
}

size_of() { # size_of ID -> "WxH"
    local w h
    read -r _ _ w h <<<"$(geometry "$1")"
    echo "${w}x$h"
}

wait_size() { # wait_size ID WxH
    # shellcheck disable=SC2034 # the condition reads them
    local id=$1 size=$2
    poll 5 '[ "$(size_of "$id")" = "$size" ]' || fail "window is $(size_of "$1"), expected $2"
}

opened_once() { # opened_once: after two more seconds, still one launch only
    sleep 2
    [ "$(launches | wc -l)" = 1 ] || fail "opened more than once: $(opened)"
}

check_frame() { # check_frame ID TITLE: the caption as given, only a close button, a title bar on the screen
    local props
    props=$(xprop -id "$1" _NET_WM_NAME _NET_WM_WINDOW_TYPE _NET_WM_ALLOWED_ACTIONS _NET_FRAME_EXTENTS)
    grep -qxF "_NET_WM_NAME(UTF8_STRING) = \"$2\"" <<<"$props" || fail "$2: caption is $(grep _NET_WM_NAME <<<"$props")"
    if [ "$2" = "$main_title" ]; then
        # The clock is the program's entry on the task bar: an ordinary window, transient for none, not
        # left off the task bar. It asks for a close button alone (motif hints: move, resize of its fixed
        # size, close; border, title and menu); openbox still gives every ordinary window an iconify button.
        props+=$'\n'$(xprop -id "$1" _NET_WM_STATE WM_TRANSIENT_FOR _MOTIF_WM_HINTS)
        grep -q '_NET_WM_WINDOW_TYPE_NORMAL' <<<"$props" || fail "$2: not an ordinary window: $props"
        grep -q 'SKIP_TASKBAR' <<<"$props" && fail "$2: left off the task bar: $props"
        grep -q 'WM_TRANSIENT_FOR:  not found' <<<"$props" || fail "$2: transient for another window: $props"
        grep -qxF '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x26, 0x1e, 0x0, 0x0' <<<"$props" ||
            fail "$2: asks for more than a close button: $props"
        grep -q '_NET_WM_ACTION_MAXIMIZE' <<<"$props" && fail "$2: may be maximized: $props"
    else
        grep -q '_NET_WM_WINDOW_TYPE_UTILITY' <<<"$props" || fail "$2: not a tool window: $props"
        grep -qE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE)' <<<"$props" && fail "$2: may be iconified or maximized: $props"
    fi
    grep -q '_NET_WM_ACTION_CLOSE' <<<"$props" || fail "$2: no close: $props"
    grep -qE '_NET_FRAME_EXTENTS\(CARDINAL\) = [0-9]+, [0-9]+, [1-9]' <<<"$props" || fail "$2: no title bar: $props"
    # The title bar on the screen, where the user can take hold of it.
    local l r t b x y
    read -r l r t b < <(frame_extents "$1")
    read -r x y _ _ <<<"$(geometry "$1")"
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] || fail "$2: title bar off the screen at $((x - l)),$((y - t))"
}

frame_extents() { # frame_extents ID -> "LEFT RIGHT TOP BOTTOM"
    xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'
}

outer_size() { # outer_size ID -> "W H", frame included
    local l r t b w h
    read -r l r t b < <(frame_extents "$1")
    read -r _ _ w h <<<"$(geometry "$1")"
    echo $((w + l + r)) $((h + t + b))
}

close_by_title_bar() { # close_by_title_bar ID: a click on the close button at the right end of the title bar
    local l r t b x y w h
    read -r l r t b < <(frame_extents "$1")
    read -r x y w h <<<"$(geometry "$1")"
    xdotool mousemove $((x + w + r - 9)) $((y - t / 2)) click 1
}

wait_outer() { # wait_outer ID HEIGHT WHAT: the outer height, frame included, comes to HEIGHT
    # shellcheck disable=SC2034 # the condition reads them
    local id=$1 height=$2 h=""
    poll 5 'read -r _ h < <(outer_size "$id"); [ "$h" = "$height" ]' || fail "$3: outer height $h, not $2"
}

# The window has settled once nothing of its place, size or frame changed for half a second; then it must
# lie whole on the screen, frame included.
wait_whole() { # wait_whole ID WHAT
    local now last="" same=0 x y w h l r t b screen_w screen_h
    for _ in $(seq 100); do
        now="$(geometry "$1") $(frame_extents "$1")"
        if [ "$now" = "$last" ]; then
            same=$((same + 1))
            [ $same -ge 5 ] && break
        else
            same=0
            last=$now
        fi
        sleep 0.1
    done
    [ $same -ge 5 ] || fail "$2 did not settle: $now"
    read -r x y w h l r t b <<<"$now"
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le "$screen_w" ] &&
        [ $((y + h + b)) -le "$screen_h" ] ||
        fail "$2 runs off the ${screen_w}x${screen_h} screen: ${w}x${h} at $x,$y inside a frame of $l $r $t $b"
}

close_window() { # close_window ID TITLE: by its title bar, until it is gone
    # A window framed a moment ago may still be taking its final size, moving the button from under a
    # click that was already on its way; the click is tried again where the button now is.
    local title=$2
    for _ in 1 2 3; do
        close_by_title_bar "$1"
        poll 3 '[ -z "$(find_window "$title")" ]' && return 0
    done
    fail "window '$2' is still shown"
}

case "$case_name" in
window)
    start_app "2026-12-15 12:00:00"
    wait_main
    wait_size "$main" 122x77
    # The class task bars match against the desktop entry's StartupWMClass.
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../../packaging/org.example.Tavrin.desktop")
    [ -n "$wm_class" ] && xprop -id "$main" WM_CLASS | grep -q ", \"$wm_class\"\$" ||
        fail "WM_CLASS $(xprop -id "$main" WM_CLASS) is not the desktop entry's '$wm_class'"
    # Without a window manager no frame is known: the design's own 27 pixels of it are left out of the
    # mode heights (208 and 104), so the dial shows whole and "Digital" is the designed client area again.
    menu "Digital & Analog"
    wait_size "$main" 122x181
    menu "Digital"
    wait_size "$main" 122x77
    # The keyboard's two ways to the same menu.
    for key in Menu shift+F10; do
        menu_by_key "$key" "Digital & Analog"
        wait_size "$main" 122x181
        menu_by_key "$key" "Digital"
        wait_size "$main" 122x77
    done
    menu "Quit"
    wait_exit "Quit"
    ;;
bell)
    start_app "2026-12-15 11:59:45"
    wait_main
    arm_bell 120000 "$work/wake up.ogg"
    wait_opened "$work/wake up.ogg"
    opened_once
    kill -0 "$app_pid" 2>/dev/null || fail "the clock ended"
    ;;
bell-paused)
    # Stopped from before the alarm until after it, as a laptop suspended over it is: the first tick after
    # the pause rings, once.
    start_app "2026-12-15 11:59:45"
    wait_main
    arm_bell 120005 "$work/wake up.ogg"
    wait_gone "$bell_title"
    kill -STOP "$app_pid"
    stopped=$(fake_now)
    [ "$stopped" -lt "$(date -u -d "2026-12-15 12:00:04" +%s)" ] ||
        fail "the typing took too long: stopped at $(date -u -d "@$stopped" +%T)"
    until [ "$(fake_now)" -ge "$(date -u -d "2026-12-15 12:00:12" +%s)" ]; do sleep 0.2; done
    [ -z "$(launches)" ] || fail "opened while stopped: $(opened)"
    kill -CONT "$app_pid"
    wait_opened "$work/wake up.ogg"
    opened_once
    ;;
bell-fails)
    # One box per failed ring, shown while the clock goes on.
    error_box() { # error_box: the program's error box comes within a minute, once, and Enter closes it
        local box=""
        poll 60 'box=$(find_window "$box_title"); [ -n "$box" ]' || fail "no error box"
        sleep 2
        [ "$(xdotool search --onlyvisible --name "^$box_title\$" | wc -l)" = 1 ] || fail "more than one error box"
        xdotool windowfocus "$box" key Return
        wait_gone "$box_title"
    }
    # No opener installed at all.
    mkdir "$work/nothing"
    start_app "2026-12-15 11:59:45" PATH="$work/nothing"
    wait_main
    arm_bell 120000 "$work/wake up.ogg"
    error_box
    stop_app
    # The desktop's own opener: a file removed since the bell was set, then one of a type nothing opens.
    require_tools xdg-open
    head -c 64 /dev/urandom >"$work/alarm.tavrin-unknown"
    start_app "2026-12-15 11:59:45" PATH="$work/nothing:$PATH" BROWSER="$work/nothing/browser"
    wait_main
    arm_bell 120000 "$work/gone.ogg"
    error_box
    arm_bell "$(date -u -d "@$(($(fake_now) + 12))" +%H%M%S)" "$work/alarm.tavrin-unknown"
    error_box
    kill -0 "$app_pid" 2>/dev/null || fail "the clock ended"
    ;;
about)
    start_app "2026-12-15 12:00:00"
    wait_main
    menu "About"
    about=$(wait_window "$about_title")
    sleep 0.3
    click_design "$about" about homepage
    wait_opened "https://tavrin.example.org/index.html"
    ;;
frames)
    # Under a window manager: each window a tool window with its own caption and only a close button,
    # the About window at its designed outer proportions, and the title bar's close doing what it should.
    require_tools openbox xprop
    start_openbox
    start_app "2026-12-15 12:00:00"
    wait_main
    check_frame "$main" "$main_title"
    wait_size "$main" 122x77
    # With the frame known, the mode heights are outer heights, title bar and frame included.
    read -r _ _ top bottom < <(frame_extents "$main")
    menu "Digital & Analog"
    wait_size "$main" 122x$((208 - top - bottom))
    # "Digital" no taller inside than the designed client area, which ends above the dial, however thin
    # the frame.
    menu "Digital"
    wait_size "$main" 122x$((104 - top - bottom < 77 ? 104 - top - bottom : 77))
    for item in "Time Option BMT:$bmt_title" "Bell:$bell_title" "About:$about_title"; do
        title=${item#*:}
        menu "${item%%:*}"
        window=$(wait_window "$title")
        check_frame "$window" "$title"
        if [ "$title" = "$about_title" ]; then
            # Designed 457 x 192 outside; grown alike in both directions where the font runs wider.
            read -r w h < <(outer_size "$window")
            [ "$w" -ge 457 ] && [ $((w * 192 - h * 457)) -le 457 ] && [ $((h * 457 - w * 192)) -le 457 ] ||
                fail "About window is ${w}x${h} outside, not 457 x 192 or its enlargement"
        fi
        close_window "$window" "$title"
        kill -0 "$app_pid" 2>/dev/null || fail "closing $title ended the program"
    done
    close_by_title_bar "$main"
    wait_exit "closing the main window"
    stop_openbox
    ;;
hidpi)
    # 640 x 400 logical pixels: below the designed place 366, 261 there is room for "Digital" but not for
    # "Digital & Analog", which moves up to stay on the screen. Openbox's frame does not grow with the
    # scale: "Digital" still shows the designed client area (154 device pixels), not the dial's top.
    # Every window is measured once it has settled (the window manager may still move or frame it after it
    # first shows), and must lie whole on the screen: frame, title bar and bottom edge.
    require_tools openbox xprop
    start_openbox
    start_app "2026-12-15 12:00:00" QT_SCALE_FACTOR=2
    wait_main
    wait_size "$main" 244x154
    menu "Digital & Analog"
    poll 5 '[ "$(size_of "$main")" != 244x154 ]' || true
    wait_whole "$main" "Digital && Analog"
    menu "Digital"
    wait_size "$main" 244x154
    wait_whole "$main" "Digital"
    for item in "Time Option BMT:$bmt_title" "Bell:$bell_title" "About:$about_title"; do
        title=${item#*:}
        menu "${item%%:*}"
        window=$(wait_window "$title")
        wait_whole "$window" "$title"
        close_window "$window" "$title"
    done
    stop_openbox
    ;;
late-wm)
    # The window manager comes after the clock, and starts again while it runs: the mode heights are the
    # outer ones with the frame it draws, from the first choice on.
    require_tools openbox xprop
    start_app "2026-12-15 12:00:00"
    wait_main
    wait_size "$main" 122x77
    for round in arrives restarts; do
        if [ $round = arrives ]; then
            start_openbox
        else
            stop_openbox
            wait "$openbox_pid" 2>/dev/null || true
            start_openbox
        fi
        poll 5 'xprop -id "$main" _NET_FRAME_EXTENTS | grep -qE "= [0-9]+, [0-9]+, [1-9]"' || true
        menu "Digital & Analog"
        wait_outer "$main" 208 "Digital && Analog when the window manager $round"
        menu "Digital"
        read -r _ _ top bottom < <(frame_extents "$main")
        [ $((104 - top - bottom)) -lt 77 ] && wait_outer "$main" 104 "Digital when the window manager $round"
    done
    stop_openbox
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
