#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bench reports' statistics (bench/lib.sh), one row per case: a figure that is missing or cannot be
# formed reads n/a, and n/a is never a target met.
# Usage: benchlib.sh <source root>
set -u
# shellcheck source=bench/lib.sh
. "$1/bench/lib.sh"

failed=0
while IFS='|' read -r call expected; do
    [ -n "$call" ] || continue
    # shellcheck disable=SC2086 # the call's words are meant to split
    got=$($call)
    if [ "$got" = "$expected" ]; then
        echo "ok: $call -> $got"
    else
        echo "FAIL: $call -> $got, expected $expected"
        failed=1
    fi
done <<'ROWS'
median 3 1 2|2
median 40 10 30 20|20
median 92.5|92.5
median 1e3 5 20|20
median|n/a
ratio 3 2|1.50
ratio 1 3|0.33
ratio 5 0|n/a
ratio n/a 2|n/a
ratio 2 n/a|n/a
verdict 1.00 1.0|met
verdict 1.01 1.0|**missed**
verdict 0 0|met
verdict n/a 1.0|n/a
ROWS
exit $failed
