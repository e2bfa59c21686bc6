# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The bench reports' statistics, shared by bench/run-bench.sh and bench/run-bench-wine.sh (sourced; bash).
# A figure that could not be measured is "n/a" and stays so through every step, so a missing figure can
# never read as a target met.

median() { # median NUMBER... -> the middle value (lower middle for an even count: always a measured one)
    [ $# -gt 0 ] || { echo n/a; return; }
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

ratio() { # ratio A B -> A/B with two decimals, n/a when either is missing or B is 0
    case "$1 $2" in *n/a*) echo n/a; return ;; esac
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "n/a"; else printf "%.2f", a / b }'
}

verdict() { # verdict VALUE LIMIT -> met / missed / n/a (met when VALUE <= LIMIT)
    case "$1 $2" in *n/a*) echo n/a; return ;; esac
    awk -v v="$1" -v l="$2" 'BEGIN { if (v == "" || l == "") print "n/a"; else print (v <= l) ? "met" : "**missed**" }'
}
