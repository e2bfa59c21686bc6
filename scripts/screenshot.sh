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
tavrin=${1:-build/tavrin}
scale=${2:-1}

sh scripts/apt-install.sh xvfb xdotool x11-utils faketime imagemagick openbox

work=$(mktemp -d)
# shellcheck source=tests/e2e/xsession.sh
source tests/e2e/xsession.sh
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_xvfb $((800 * scale))x$((600 * scale))
pids+=("$xvfb_pid")
background="#c8ccd0"

# The clock library is preloaded directly: the faketime wrapper would keep the program as a child of its
# own, and stopping the wrapper would leave the window behind for the next picture to find.
find_libfaketime

start() { # start: the program at the fixed instant; sets $pid and $main
    env LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 TZ=Europe/Zurich QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        LD_PRELOAD="$libfaketime" FAKETIME="@2026-12-15 14:24:36" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        "$tavrin" >"$work/app.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    main=$(wait_window "Tavrin 1.0")
}

stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

menu() { # menu KEYS...: right-click the main window, then keys in its menu
    read -r x y < <(xwininfo -id "$main" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
    menu_opened_by xdotool mousemove $((x + 20)) $((y + 20)) click 3
    xdotool key "$@"
    xdotool mousemove 0 0
}

shoot() { # shoot ID FILE: the window as it stands on the screen, its frame included when it has one
    local extents geometry
    sleep 1.5
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$extents" ] || extents="0 0 0 0"
    # Cut from the whole screen: without a window manager a window grab can miss regions a popup covered.
    geometry=$(xwininfo -id "$1" | awk -v e="$extents" 'BEGIN {split(e, f, " ")}
        /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
        END {print w + f[1] + f[2] "x" h + f[3] + f[4] "+" x - f[1] "+" y - f[3]}')
    import -window root -crop "$geometry" +repage "$2"
}

mkdir -p docs
if [ "$scale" != 1 ]; then
    start
    shoot "$main" "$work/digital.png"
    stop
    mv "$work/digital.png" "docs/screenshot-${scale}x.png"
    echo "wrote docs/screenshot-${scale}x.png"
    exit 0
fi

# The two display modes.
start
shoot "$main" "$work/digital.png"
stop
start
menu Down Down Return
shoot "$main" "$work/analog.png"
stop
convert "$work/digital.png" -size 16x1 xc:"$background" "$work/analog.png" -background "$background" \
    -gravity north +append -bordercolor "$background" -border 12 docs/screenshot.png
echo "wrote docs/screenshot.png"

# All four windows, one after the other; Enter closes each dialog through its OK button.
all_windows() { # all_windows OUT
    start
    menu Down Down Return
    shoot "$main" "$work/w1.png"
    local n=2
    for dialog in "BMT:Down Down Down Down Return" "Bell:Down Down Down Down Down Return" \
                  "About Tavrin 1.0:Down Down Down Return"; do
        # shellcheck disable=SC2086 # the keys are meant to split
        menu ${dialog#*:}
        local id
        id=$(wait_window "${dialog%%:*}")
        shoot "$id" "$work/w$n.png"
        xdotool key Return
        n=$((n + 1))
    done
    stop
    convert \( "$work/w1.png" -size 16x1 xc:"$background" "$work/w2.png" -size 16x1 xc:"$background" "$work/w3.png" \
        -background "$background" -gravity north +append \) -size 1x16 xc:"$background" "$work/w4.png" \
        -background "$background" -gravity west -append -bordercolor "$background" -border 12 "$1"
    echo "wrote $1"
}

all_windows docs/windows.png
start_openbox
all_windows docs/windows-openbox.png
