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
app_command=("$build/tavrin")
pointer=$build/tests/e2e/tavrin_wlpointer
[ -x "${app_command[0]}" ] && [ -x "$pointer" ] || { echo "build first: ${app_command[0]} and $pointer are missing" >&2; exit 1; }
sh scripts/apt-install.sh imagemagick

work=$(mktemp -d)
# shellcheck source=tests/e2e/waysession.sh
source tests/e2e/waysession.sh
# shellcheck source=tests/e2e/app.sh
source tests/e2e/app.sh
trap 'stop_app; stop_wayland; rm -rf "$work"' EXIT
require_wayland "$pointer"
find_libfaketime
start_sway
start_input "$pointer"
background="#c8ccd0"
swaymsg "output HEADLESS-1 bg $background solid_color" >/dev/null

start_app "2026-12-15 14:24:36" LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 TZ=Europe/Zurich
wait_main
wait_node "$main" '.type == "floating_con"'

shoot() { # shoot FILE [RIGHT BOTTOM]: the clock with its title bar, out to RIGHT, BOTTOM on the screen if given
    local left top right bottom
    read -r left top right bottom < <(node "$main" |
        jq -r '"\(.deco_rect.x) \(.deco_rect.y) \(.rect.x + .rect.width) \(.rect.y + .rect.height)"')
    right=$((${2:-0} > right ? ${2:-0} : right))
    bottom=$((${3:-0} > bottom ? ${3:-0} : bottom))
    grim -g "$((left - 12)),$((top - 12)) $((right - left + 24))x$((bottom - top + 24))" "$1"
}

park_pointer
sleep 1.5
shoot "$work/digital.png"
menu "Digital & Analog"
wait_node "$main" '.window_rect.height > 77'
# The menu as a right click at the window's right edge opens it, beside the dial, the pointer where the click was.
read -r x y _ < <(client_rect "$main")
popup_menu "$main" 115 30
sleep 0.5
shoot "$work/analog.png" $((x + 115 + 200)) $((y + 30 + 110))
convert "$work/digital.png" -size 16x1 xc:"$background" "$work/analog.png" -background "$background" \
    -gravity north +append -bordercolor "$background" -border 12 docs/screenshot-wayland.png
echo "wrote docs/screenshot-wayland.png"
