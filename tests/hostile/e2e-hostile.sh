#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Hostile alarm file names typed into the real Bell dialog: e2e-hostile.sh TAVRIN HOSTILE_INPUTS
# Each name comes from the shared table (through the hostile_inputs tool), is typed with xdotool into the file
# field of a fresh instance under a private X server, and must reach the desktop opener (a recorder first on
# PATH) as exactly one argument, byte for byte; only a leading "-" gets the backend's "./" in front.
# shellcheck disable=SC2016 # poll's conditions are expanded when it evaluates them
set -euo pipefail

app_command=("$1")
inputs_tool=$2
work=$(mktemp -d)
xvfb_pid=""

# Printable ASCII only: xdotool types those through the default keymap without remapping keys.
names=(quotes command-substitution backticks shell-operators glob leading-dash tilde url-unknown-scheme)
pwned=/tmp/tavrin-pwned # where the table's command substitutions would leave a trace

cleanup() {
    stop_app
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../e2e/xsession.sh
. "$(dirname "$0")/../e2e/xsession.sh"
# shellcheck source=../e2e/app.sh
. "$(dirname "$0")/../e2e/app.sh"
require_tools Xvfb xdotool xwininfo cmp
find_libfaketime

mkdir "$work/in"
"$inputs_tool" "$work/in" "${names[@]}" || fail "names not in the table: ${names[*]}"
rm -f "$pwned"

start_xvfb 1024x768
record_opener

clock_start="2026-12-15 12:00:00"
clock_start_s=$(date -u -d "$clock_start" +%s)

for name in "${names[@]}"; do
    rm -rf "$work/opened"
    mkdir "$work/opened"
    started=$(date +%s)
    start_app "$clock_start"
    wait_main
    menu "Bell"
    bell=$(wait_window "$bell_title")
    sleep 0.3

    click_design "$bell" bell file
    xdotool type --delay 20 --file "$work/in/$name"
    click_design "$bell" bell on
    # The alarm goes last, a few seconds ahead of the program's clock, which started at $clock_start when
    # the program did (give or take a second either way).
    click_design "$bell" bell time
    keys Home
    alarm=$(date -u -d "@$((clock_start_s + $(date +%s) - started + 4))" +%H%M%S)
    xdotool type --delay 40 "$alarm"
    keys Return

    poll 15 '[ -n "$(launches)" ]' || fail "$name: the opener was not called"
    mapfile -t done_launches < <(launches)
    [ "${#done_launches[@]}" = 1 ] || fail "$name: ${#done_launches[@]} launches"
    launch=${done_launches[0]}
    [ "$(cat "$launch/argc")" = 1 ] || fail "$name: $(cat "$launch/argc") arguments"

    expected="$work/in/$name.expected"
    if [ "$(head -c1 "$work/in/$name")" = "-" ]; then
        printf './' >"$expected"
    fi
    cat "$work/in/$name" >>"$expected"
    cmp -s "$expected" "$launch/arg1" || fail "$name: got '$(cat "$launch/arg1")', expected '$(cat "$expected")'"
    [ -e "$pwned" ] && fail "$name: a command in a name ran"
    kill -0 "$app_pid" 2>/dev/null || fail "$name: the clock ended"
    stop_app
    # The next instance must not find this one's window.
    wait_gone "$main_title"
    echo "ok: $name"
done
echo "PASS: hostile"
