#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes docs/screenshot.png: the clock in both display modes, side by side, at a fixed instant.
# Usage: scripts/screenshot.sh [path/to/tavrin] [scale]   (scale 2 gives docs/screenshot-2x.png)
set -euo pipefail
cd "$(dirname "$0")/.."
tavrin=${1:-build/tavrin}
scale=${2:-1}
out=docs/screenshot.png
[ "$scale" = 1 ] || out=docs/screenshot-${scale}x.png

need=""
for p in xvfb xdotool x11-utils faketime imagemagick; do dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"; done
if [ -n "$need" ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need
fi

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 $((800 * scale))x$((600 * scale))x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

shoot() { # shoot NAME MODE-KEYS...
    local name=$1
    shift
    env LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 TZ=Europe/Zurich QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@2026-12-15 14:24:36" "$tavrin" &
    local pid=$!
    pids+=("$pid")
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name '^Tavrin 1.0$' 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    if [ "$#" -gt 0 ]; then
        read -r x y < <(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
        xdotool mousemove $((x + 20)) $((y + 20)) click 3
        sleep 0.5
        xdotool key "$@"
        xdotool mousemove 0 0
    fi
    sleep 1.5
    # Cut from the whole screen: without a window manager a window grab can miss regions the popup covered.
    local geometry
    geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
    import -window root -crop "$geometry" +repage "$work/$name.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

shoot digital
shoot analog Down Down Return
mkdir -p docs
convert "$work/digital.png" -size 16x1 xc:"#c8ccd0" "$work/analog.png" -background "#c8ccd0" -gravity north +append \
    -bordercolor '#c8ccd0' -border 12 "$out"
echo "wrote $out"
