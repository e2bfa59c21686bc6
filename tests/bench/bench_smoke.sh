#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench_smoke.sh RUN_BENCH BUILD: runs the bench for three seconds and checks that the report has a
# figure in every place it should, and n/a only where a tool is missing (xclock, valgrind).
set -euo pipefail

run_bench=$1
build=$2
report=$(mktemp)
trap 'rm -f "$report"' EXIT

status=0
"$run_bench" --build "$build" --seconds 3 --starts 1 --quick --out "$report" >/dev/null || status=$?
[ "$status" = 77 ] && { echo "SKIP: bench cannot run here"; exit 77; }
[ "$status" = 0 ] || { echo "FAIL: run-bench.sh exited $status"; exit 1; }

fail() {
    echo "FAIL: $*"
    cat "$report"
    exit 1
}

row() { # row TITLE -> the cells of the first table row with that title, one a line
    awk -F'|' -v t="$1" '
        { gsub(/^ +| +$/, "", $2) }
        $2 == t { for (i = 3; i < NF; i++) { gsub(/ /, "", $i); print $i }; exit }' "$report"
}

numeric() { [[ "$1" =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; }

# CPU ms/min, CPU ms, RSS, peak RSS and exec-to-mapped: measured for every program that ran.
expect_figures() { # expect_figures TITLE yes|no
    mapfile -t cells < <(row "$1")
    [ "${#cells[@]}" -ge 7 ] || fail "no row for $1"
    for i in 0 1 2 3 4; do
        if [ "$2" = yes ]; then
            numeric "${cells[$i]}" || fail "$1: column $((i + 1)) is '${cells[$i]}'"
        else
            [ "${cells[$i]}" = n/a ] || fail "$1: column $((i + 1)) is '${cells[$i]}', expected n/a"
        fi
    done
}

expect_figures "tavrin Digital" yes
expect_figures "tavrin Digital && Analog" yes
expect_figures "bare Qt clock" yes
xclock=no
command -v xclock >/dev/null && xclock=yes
expect_figures "xclock -digital -update 1" $xclock
expect_figures "xclock -update 1" $xclock

grep -q '^## Targets' "$report" || fail "no targets"
if [ -x "$build/bench/tavrin_bench_tick" ]; then
    mapfile -t cells < <(row "BM_Timer1Timer/analog:0")
    numeric "${cells[0]:-}" || fail "no tick benchmark"
fi

target() { # target NAME -> the measured cell of a target row
    awk -F'|' -v t="$1" '{ gsub(/^ +| +$/, "", $2) } $2 == t { gsub(/ /, "", $3); print $3; exit }' "$report"
}

# The steady tick on the X server: allocations always; instructions where callgrind is at hand.
if [ -x "$build/bench/tavrin_tickloop" ]; then
    for mode in "tavrin Digital" "tavrin Digital && Analog"; do
        numeric "$(target "allocations per steady tick in our own code, $mode")" || fail "$mode: no own allocations"
        numeric "$(target "allocations per tick $mode ÷ bare Qt")" || fail "$mode: no allocation ratio"
        ir=$(target "instructions per tick $mode ÷ bare Qt")
        if command -v valgrind >/dev/null; then
            numeric "$ir" || fail "$mode: no instruction ratio"
        else
            [ "$ir" = n/a ] || fail "$mode: instructions '$ir' without valgrind"
        fi
    done
    numeric "$(target "paints no change asked for")" || fail "no paint audit"
fi
echo "PASS: bench report complete"
