#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of the real binary under a headless tiling Wayland compositor (sway):
#   wayland.sh TAVRIN POINTER CASE
# POINTER is the virtual-pointer client (empty when it could not be built). Cases:
#   native    Qt's own Wayland platform: the start with nothing on stderr, the menu at the pointer and its
#             two columns, the menu by the Menu key and Shift+F10, each mode's client height, BMT +1 turning 500 into 541, every window floating,
#             a dialog chosen again while open, Quit.
#   xwayland  the same program on X11 through XWayland: floating, the mode heights, a dialog chosen again.
# shellcheck disable=SC2016 # poll's conditions are expanded when it evaluates them
set -euo pipefail

app_command=("$1")
pointer=$2
case_name=$3
work=$(mktemp -d)

cleanup() {
    stop_app
    stop_wayland
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=waysession.sh
. "$(dirname "$0")/waysession.sh"
# shellcheck source=app.sh
. "$(dirname "$0")/app.sh"

require_wayland "$pointer"
case "$case_name" in
native)
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
        { echo "SKIP: Qt's Wayland platform missing (Debian: qt6-wayland)"; exit 77; } ;;
xwayland) require_tools Xwayland xhost ;;
esac
find_libfaketime
start_sway
start_input "$pointer"

# A tiling compositor gives a window that doesn't float a whole tile: each window floats, at its own size.
floating_at() { # floating_at TITLE WIDTH HEIGHT
    wait_node "$1" ".type == \"floating_con\" and .window_rect.width == $2 and .window_rect.height == $3"
}

floating() { # floating TITLE: floats, smaller than the screen
    wait_node "$1" '.type == "floating_con" and .rect.width < 1024 and .rect.height < 768'
}

# No frame is known here (the compositor draws it and doesn't say its size): each mode's outer height less
# the designed frame of 27 pixels is the client height, so "Digital" shows the three lines and
# "Digital & Analog" the whole dial.
modes() {
    menu "Digital & Analog"
    floating_at "$main_title" 122 181
    menu "Digital"
    floating_at "$main_title" 122 77
}

label_image() { # label_image FILE: the clock's Internet Time line as the screen shows it
    local x y
    # The compositor draws the pointer into the picture: out of the way first.
    park_pointer
    read -r x y _ < <(client_rect "$main_title")
    grim -t ppm -g "$((x + 8)),$((y + 32)) 114x13" "$1"
}

case "$case_name" in
native)
    # What beat 541 looks like: a clock at 13:00 BMT with offset 0, after its first tick.
    start_app "2026-12-15 13:00:00"
    wait_main
    floating_at "$main_title" 122 77
    sleep 1.5
    label_image "$work/541.ppm"
    # Quit heads a column of its own, to the right of the first item.
    menu "Quit"
    wait_exit "Quit"

    start_app "2026-12-15 12:00:00"
    wait_main
    floating_at "$main_title" 122 77
    sleep 1.5
    label_image "$work/500.ppm"
    cmp -s "$work/500.ppm" "$work/541.ppm" && fail "beat 500 looks like beat 541"
    modes
    # Back from the dial by a click: the menu opens at the pointer, its first item "Digital" right below it.
    menu "Digital & Analog"
    floating_at "$main_title" 122 181
    popup_menu "$main" 60 40
    click_client "$main" 80 48
    floating_at "$main_title" 122 77
    # From the keyboard: the Menu key and Shift+F10 open the same menu.
    menu_by_key Menu "Digital & Analog"
    floating_at "$main_title" 122 181
    menu_by_key shift+F10 "Digital"
    floating_at "$main_title" 122 77

    # BMT +1: the dialog floats and takes the keys; OK hands the offset to the clock.
    menu "Time Option BMT"
    floating "$bmt_title"
    wait_node "$bmt_title" '.focused'
    keys End BackSpace 1 Return
    for _ in $(seq 30); do
        label_image "$work/now.ppm"
        cmp -s "$work/now.ppm" "$work/541.ppm" && break
        sleep 0.1
    done
    cmp -s "$work/now.ppm" "$work/541.ppm" || fail "BMT +1 did not turn 500 into 541"
    # A refused offset: the error box takes the keyboard and, closed, gives it back to the dialog, whose
    # field the next keys edit ("1x" back to "1", which closes the dialog).
    menu "Time Option BMT"
    wait_node "$bmt_title" '.focused'
    keys End x Return
    wait_node "$box_title" '.focused'
    keys Return
    wait_node "$bmt_title" '.focused'
    keys End BackSpace Return
    poll 5 '[ -z "$(node "$bmt_title")" ]' || fail "the keys after the error box did not reach the BMT dialog's field"

    # About, the one window that can be resized, floats as well.
    menu "About"
    floating "$about_title"
    wait_node "$about_title" '.focused'
    # Chosen again while open behind the clock, it asks the compositor to activate it. sway's default
    # answer marks it urgent; told to grant such requests, it focuses the dialog.
    menu "About"
    wait_node "$about_title" '.urgent'
    swaymsg focus_on_window_activation focus >/dev/null
    menu "About"
    wait_node "$about_title" '.focused'

    menu "Quit"
    wait_exit "Quit"
    [ -s "$work/app.log" ] && fail "the program printed something"
    ;;
xwayland)
    display=$(xwayland_display)
    start_app "2026-12-15 12:00:00" QT_QPA_PLATFORM=xcb DISPLAY="$display" WAYLAND_DISPLAY=
    wait_main
    floating_at "$main_title" 122 77
    wait_node "$main_title" '.shell == "xwayland"'
    modes
    menu "About"
    floating "$about_title"
    wait_node "$about_title" '.focused'
    swaymsg focus_on_window_activation focus >/dev/null
    menu "About"
    wait_node "$about_title" '.focused'
    menu "Quit"
    wait_exit "Quit"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: wayland $case_name"
