#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Hostile alarm file names typed into the real Bell dialog: e2e-hostile.sh TAVRIN HOSTILE_INPUTS
# Each name comes from the shared table (through the hostile_inputs tool), is typed with xdotool into the file
# field of a fresh instance under a private X server, and must reach the desktop opener (a recorder first on
# PATH) as exactly one argument, byte for byte; only a leading "-" gets the backend's "./" in front.
set -euo pipefail

tavrin=$1
inputs_tool=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

# Printable ASCII only: xdotool types those through the default keymap without remapping keys.
names=(quotes command-substitution backticks shell-operators glob leading-dash tilde url-unknown-scheme)
pwned=/tmp/tavrin-pwned # where the table's command substitutions would leave a trace

stop_app() {
    [ -n "$app_pid" ] || return 0
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

cleanup() {
    stop_app
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../e2e/xsession.sh
. "$(dirname "$0")/../e2e/xsession.sh"
require_tools Xvfb xdotool xwininfo cmp
find_libfaketime

mkdir "$work/in" "$work/bin" "$work/rec"
"$inputs_tool" "$work/in" "${names[@]}" || fail "names not in the table: ${names[*]}"
rm -f "$pwned"

start_xvfb 1024x768

# One directory per launch under $TAVRIN_E2E_RECORD: each argument in a file of its own, then the count.
cat >"$work/bin/xdg-open" <<'REC'
#!/bin/sh
d=$(mktemp -d "$TAVRIN_E2E_RECORD/launch.XXXXXX")
i=0
for a in "$@"; do
    i=$((i + 1))
    printf '%s' "$a" >"$d/arg$i"
done
echo "$#" >"$d/argc"
: >"$d/done"
REC
chmod +x "$work/bin/xdg-open"

clock_start="2026-12-15 12:00:00"
clock_start_s=$(date -u -d "$clock_start" +%s)

for name in "${names[@]}"; do
    record="$work/rec/$name"
    mkdir "$record"
    started=$(date +%s)
    env PATH="$work/bin:$PATH" TAVRIN_E2E_RECORD="$record" LC_ALL=C LANG=C TZ=UTC QT_QPA_PLATFORM=xcb \
        LD_PRELOAD="$libfaketime" FAKETIME="@$clock_start" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        "$tavrin" >"$work/app.log" 2>&1 &
    app_pid=$!

    id=$(wait_window "Tavrin 1.0")
    menu "$id" Down Down Down Down Down Return
    bell=$(wait_window "Bell")
    sleep 0.3

    click_design "$bell" 60 154 273 234 # the file field
    xdotool type --delay 20 --file "$work/in/$name"
    click_design "$bell" 157 46 273 234 # "on"
    # The alarm goes last, a few seconds ahead of the program's clock, which started at $clock_start when
    # the program did (give or take a second either way).
    click_design "$bell" 60 50 273 234 # the time field
    xdotool key Home
    alarm=$(date -u -d "@$((clock_start_s + $(date +%s) - started + 4))" +%H%M%S)
    xdotool type --delay 40 "$alarm"
    xdotool key Return

    for _ in $(seq 150); do
        ls "$record"/launch.*/done >/dev/null 2>&1 && break
        sleep 0.1
    done
    launches=("$record"/launch.*)
    [ -e "${launches[0]}" ] || { cat "$work/app.log" >&2; fail "$name: the opener was not called"; }
    [ "${#launches[@]}" = 1 ] || fail "$name: ${#launches[@]} launches"
    [ "$(cat "${launches[0]}/argc")" = 1 ] || fail "$name: $(cat "${launches[0]}/argc") arguments"

    expected="$work/in/$name.expected"
    if [ "$(head -c1 "$work/in/$name")" = "-" ]; then
        printf './' >"$expected"
    fi
    cat "$work/in/$name" >>"$expected"
    cmp -s "$expected" "${launches[0]}/arg1" ||
        fail "$name: got '$(cat "${launches[0]}/arg1")', expected '$(cat "$expected")'"
    [ -e "$pwned" ] && fail "$name: a command in a name ran"
    kill -0 "$app_pid" 2>/dev/null || fail "$name: the clock ended"
    stop_app
    # The next instance must not find this one's window.
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Tavrin 1\.0$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    echo "ok: $name"
done
echo "PASS: hostile"
