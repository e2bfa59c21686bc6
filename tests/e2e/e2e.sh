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

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
# Preloaded directly: the faketime wrapper runs the program as its child (a kill stops only the wrapper)
# and leaves its semaphore and shared memory in /dev/shm when killed.
libfaketime=""
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$candidate" ] && { libfaketime=$candidate; break; }
done
[ -n "$libfaketime" ] || { echo "SKIP: libfaketime missing"; exit 77; }

# A display of our own; -displayfd picks a free number and tells it once the server is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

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

wait_window() { # wait_window NAME -> window id
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    cat "$work/app.log" >&2
    fail "window '$1' did not appear"
}

size_of() { # size_of ID -> "WxH"
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

origin_of() { # origin_of ID -> "X Y"
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

wait_size() { # wait_size ID WxH
    for _ in $(seq 50); do
        [ "$(size_of "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "window is $(size_of "$1"), expected $2"
}

menu() { # menu ID KEYS... : right-click the main window, then keys in the menu
    local id=$1
    shift
    read -r x y < <(origin_of "$id")
    xdotool mousemove $((x + 60)) $((y + 40)) click 3
    sleep 0.5
    xdotool key "$@"
}

click_at() { # click_at ID X Y (client coordinates)
    read -r ox oy < <(origin_of "$1")
    xdotool mousemove $((ox + $2)) $((oy + $3)) click 1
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
    click_at "$bell" 157 46        # "on"
    click_at "$bell" 60 154        # the file field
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
    click_at "$about" 150 94
    wait_opened "https://tavrin.example.org/index.html"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
