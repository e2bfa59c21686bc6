#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of the real binary under a private X server: e2e.sh TAVRIN CASE
# Cases: window (size, modes, quit), bell (rings through xdg-open), about (home page link).
set -euo pipefail

tavrin=$1
case_name=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=xsession.sh
. "$(dirname "$0")/xsession.sh"
require_tools Xvfb xdotool xwininfo
find_libfaketime
start_xvfb

# A recording opener first on PATH: one line per argument, then a separator line.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<REC
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done >>"$work/opened"
echo --- >>"$work/opened"
REC
chmod +x "$work/bin/xdg-open"

start_clock() { # start_clock "YYYY-MM-DD hh:mm:ss"
    env PATH="$work/bin:$PATH" LC_ALL=C LANG=C TZ=UTC QT_QPA_PLATFORM=xcb FAKETIME_DONT_FAKE_MONOTONIC=1 \
        LD_PRELOAD="$libfaketime" FAKETIME="@$1" "$tavrin" >"$work/app.log" 2>&1 &
    app_pid=$!
}

size_of() { # size_of ID -> "WxH"
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

wait_size() { # wait_size ID WxH
    for _ in $(seq 50); do
        [ "$(size_of "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "window is $(size_of "$1"), expected $2"
}

wait_opened() { # wait_opened TEXT
    for _ in $(seq 150); do
        grep -qxF -- "$1" "$work/opened" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "opener was not called with '$1' (got: $(cat "$work/opened" 2>/dev/null))"
}

case "$case_name" in
window)
    start_clock "2026-12-15 12:00:00"
    id=$(wait_window "Tavrin 1.0")
    wait_size "$id" 122x77
    menu "$id" Down Down Return
    wait_size "$id" 122x208
    menu "$id" Down Return
    wait_size "$id" 122x104
    menu "$id" Down Right Return
    for _ in $(seq 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "Quit did not end the program"
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "exit status $status"
    ;;
bell)
    start_clock "2026-12-15 11:59:45"
    id=$(wait_window "Tavrin 1.0")
    menu "$id" Down Down Down Down Down Return
    bell=$(wait_window "Bell")
    sleep 0.3
    xdotool type --delay 40 "120000"
    click_design "$bell" 157 46 273 234  # "on"
    click_design "$bell" 60 154 273 234  # the file field
    xdotool type --delay 20 "$work/wake up.ogg"
    xdotool key Return
    wait_opened "$work/wake up.ogg"
    sleep 2
    [ "$(grep -c -- '^---$' "$work/opened")" = 1 ] || fail "opened more than once: $(cat "$work/opened")"
    kill -0 "$app_pid" 2>/dev/null || fail "the clock ended"
    ;;
about)
    start_clock "2026-12-15 12:00:00"
    id=$(wait_window "Tavrin 1.0")
    menu "$id" Down Down Down Return
    about=$(wait_window "About Tavrin 1.0")
    sleep 0.3
    click_design "$about" 150 94 457 192
    wait_opened "https://tavrin.example.org/index.html"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
