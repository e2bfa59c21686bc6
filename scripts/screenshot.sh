#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Pictures for the README, at a fixed instant:
#   docs/screenshot.png       the clock in both display modes, side by side
#   docs/windows.png          all four windows, without a window manager
#   docs/windows-openbox.png  all four windows, framed by openbox
# Usage: scripts/screenshot.sh [path/to/tavrin] [scale]   (scale 2 gives docs/screenshot-2x.png only)
set -Eeuo pipefail
# Every stop says why: set -e alone ends the script without a word.
trap 'echo "FAIL: ${0##*/}: status $? at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
app_command=("${1:-build/tavrin}")
scale=${2:-1}

sh scripts/apt-install.sh xvfb xdotool x11-utils faketime imagemagick openbox

work=$(mktemp -d)
# shellcheck source=tests/e2e/xsession.sh
source tests/e2e/xsession.sh
# shellcheck source=tests/e2e/app.sh
source tests/e2e/app.sh
trap 'stop_app; stop_openbox; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb $((800 * scale))x$((600 * scale))
background="#c8ccd0"
find_libfaketime

start() { # start: the program at the fixed instant; sets $main
    start_app "2026-12-15 14:24:36" LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 TZ=Europe/Zurich QT_SCALE_FACTOR="$scale"
    wait_main
}

shoot() { # shoot ID FILE: the window as it stands on the screen, its frame included when it has one
    local extents x y w h l r t b
    sleep 1.5
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    read -r l r t b <<<"${extents:-0 0 0 0}"
    read -r x y w h <<<"$(geometry "$1")"
    # Cut from the whole screen: without a window manager a window grab can miss regions a popup covered.
    import -window root -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$2"
}

mkdir -p docs
if [ "$scale" != 1 ]; then
    start
    shoot "$main" "$work/digital.png"
    stop_app
    mv "$work/digital.png" "docs/screenshot-${scale}x.png"
    echo "wrote docs/screenshot-${scale}x.png"
    exit 0
fi

# The two display modes.
start
shoot "$main" "$work/digital.png"
stop_app
start
menu "Digital & Analog"
park_pointer
shoot "$main" "$work/analog.png"
stop_app
convert "$work/digital.png" -size 16x1 xc:"$background" "$work/analog.png" -background "$background" \
    -gravity north +append -bordercolor "$background" -border 12 docs/screenshot.png
echo "wrote docs/screenshot.png"

# All four windows, one after the other; Enter closes each dialog through its OK button.
all_windows() { # all_windows OUT
    start
    menu "Digital & Analog"
    park_pointer
    shoot "$main" "$work/w1.png"
    local n=2 item id
    for item in "Time Option BMT:$bmt_title" "Bell:$bell_title" "About:$about_title"; do
        # The pointer leaves before the dialog opens: a link under it would take its hover colour.
        open_menu >/dev/null
        park_pointer
        # shellcheck disable=SC2046 # the keys are meant to split
        keys $(menu_keys "${item%%:*}")
        park_pointer
        id=$(wait_window "${item#*:}")
        shoot "$id" "$work/w$n.png"
        keys Return
        n=$((n + 1))
    done
    stop_app
    convert \( "$work/w1.png" -size 16x1 xc:"$background" "$work/w2.png" -size 16x1 xc:"$background" "$work/w3.png" \
        -background "$background" -gravity north +append \) -size 1x16 xc:"$background" "$work/w4.png" \
        -background "$background" -gravity west -append -bordercolor "$background" -border 12 "$1"
    echo "wrote $1"
}

all_windows docs/windows.png
start_openbox
all_windows docs/windows-openbox.png
