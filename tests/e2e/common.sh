# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The ground every session stands on (sourced; bash): failing with what was seen, skipping for a missing
# tool, polling with a deadline, the slowdown of an emulated machine, and ending what a pid file names.
# Sourced by the sessions (xsession.sh, waysession.sh), never by a script directly.

# How many times slower than natively this machine runs the programs and the tools (an emulated machine
# says so in TAVRIN_TEST_SLOWDOWN): every wait stretches by it, the program's own one-second tick does not.
slowdown=${TAVRIN_TEST_SLOWDOWN:-1}
if ! [[ $slowdown =~ ^[1-9][0-9]*$ ]]; then
    echo "TAVRIN_TEST_SLOWDOWN must be a whole number from 1, not '$slowdown'" >&2
    exit 2
fi

# Ends the script with the reason, then the program's output ($app_log, where start_app sends it) and, where
# $failure_shot names a file and a display is up, a picture of the screen in it.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${failure_shot:-}" ] && [ -n "${DISPLAY:-}" ] && import -window root "$failure_shot" 2>/dev/null; then
        echo "the screen at the failure: $failure_shot" >&2
    fi
    if [ -s "${app_log:-}" ]; then
        echo "--- the program's output:" >&2
        cat "$app_log" >&2
    fi
    exit 1
}

# Exit 77: a skip where the tree allows skips, a failure in the trees make configures (every tool installed).
require_tools() { # require_tools TOOL...
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
    done
}

# Until CONDITION (a command line, evaluated in the caller's variables) holds, at most SECONDS times the
# slowdown; fails (returns 1) at the deadline.
poll() { # poll SECONDS CONDITION
    local poll_deadline=$(($(date +%s%N) + $1 * slowdown * 1000000000))
    until eval "$2"; do
        [ "$(date +%s%N)" -lt "$poll_deadline" ] || return 1
        sleep 0.05
    done
}

# Kills what a pid file names, but only while that pid still runs the program named: a pid left from an
# earlier run may belong to another process by now.
stop_pidfile() { # stop_pidfile FILE PROGRAM
    local pid
    if [ -s "$1" ]; then
        pid=$(cat "$1")
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ]; then
            kill "$pid" 2>/dev/null || true
        fi
    fi
    rm -f "$1"
}
