#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's picture of the clock on Wayland, at a fixed instant, under a headless sway that draws the
# title bars: docs/screenshot-wayland.png, "Digital" beside "Digital & Analog" with the menu open.
# Usage: scripts/screenshot-wayland.sh [build dir]   (after `make build`, which installs what sway needs)
set -Eeuo pipefail
# Every stop says why: set -e alone ends the script without a word.
trap 'echo "FAIL: ${0##*/}: status $? at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
build=${1:-build}
tavrin=$build/tavrin
pointer=$build/tests/e2e/tavrin_wlpointer
[ -x "$tavrin" ] && [ -x "$pointer" ] || { echo "build first: $tavrin and $pointer are missing" >&2; exit 1; }
sh scripts/apt-install.sh imagemagick

work=$(mktemp -d)
app_pid=""
# shellcheck source=tests/e2e/xsession.sh
source tests/e2e/xsession.sh
# shellcheck source=tests/e2e/waysession.sh
source tests/e2e/waysession.sh
trap '[ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null; stop_wayland; rm -rf "$work"' EXIT
require_wayland "$pointer"
find_libfaketime
start_sway
start_input "$pointer"
background="#c8ccd0"
swaymsg "output HEADLESS-1 bg $background solid_color" >/dev/null

env LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 TZ=Europe/Zurich QT_QPA_PLATFORM=wayland \
    LD_PRELOAD="$libfaketime" FAKETIME="@2026-12-15 14:24:36" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$tavrin" >"$work/app.log" 2>&1 &
app_pid=$!
wait_node "Tavrin 1.0" '.type == "floating_con"'

shoot() { # shoot FILE [RIGHT BOTTOM]: the clock with its title bar, out to RIGHT, BOTTOM on the screen if given
    local left top right bottom
    read -r left top right bottom < <(node "Tavrin 1.0" |
        jq -r '"\(.deco_rect.x) \(.deco_rect.y) \(.rect.x + .rect.width) \(.rect.y + .rect.height)"')
    right=$((${2:-0} > right ? ${2:-0} : right))
    bottom=$((${3:-0} > bottom ? ${3:-0} : bottom))
    grim -g "$((left - 12)),$((top - 12)) $((right - left + 24))x$((bottom - top + 24))" "$1"
}

pointer_do move 1023 767
sleep 1.5
shoot "$work/digital.png"
menu Down Down Return
wait_node "Tavrin 1.0" '.window_rect.height > 77'
# The menu as a right click at the window's right edge opens it, beside the dial, the pointer where the click was.
read -r x y _ < <(client_box "Tavrin 1.0")
client_click "Tavrin 1.0" 115 30 3
sleep 1
shoot "$work/analog.png" $((x + 115 + 200)) $((y + 30 + 110))
convert "$work/digital.png" -size 16x1 xc:"$background" "$work/analog.png" -background "$background" \
    -gravity north +append -bordercolor "$background" -border 12 docs/screenshot-wayland.png
echo "wrote docs/screenshot-wayland.png"
