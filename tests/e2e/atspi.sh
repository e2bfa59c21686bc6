#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a screen reader's client hears of the real program: atspi.sh TAVRIN
# A private X server, its own D-Bus session and accessibility bus with a screen reader's flags set, the
# clock under a fixed clock, and atspi.py (pyatspi, Debian's interpreter) driving it with keys and
# checking the events a screen reader acts on. Orca runs along, its speech off and written to its debug
# log, which the client reads for what it would have said.
set -euo pipefail

app_command=("$1")
work=$(mktemp -d)
xvfb_pid=""
pids=()

cleanup() {
    stop_app
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=xsession.sh
. "$(dirname "$0")/xsession.sh"
# shellcheck source=app.sh
. "$(dirname "$0")/app.sh"
require_tools Xvfb xdotool dbus-launch dbus-send /usr/libexec/at-spi-bus-launcher orca script
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi missing"; exit 77; }
find_libfaketime

start_xvfb 1024x768
# Nothing of the desktop's: the session's bus, the accessibility bus and the runtime folder are this test's.
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
# What a screen reader sets when it starts: applications expose their accessible trees only then.
for flag in IsEnabled ScreenReaderEnabled; do
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
            string:org.a11y.Status string:$flag variant:boolean:true >/dev/null 2>&1 && break
        sleep 0.1
    done
done

# The screen reader itself, before the program: it hears the program's windows as they come.
# On a terminal its debug log is written line by line (to a file, only by the block, long after the
# event): `script` gives it one, and copies what it writes to the log as it comes.
script --quiet --flush --command 'exec orca --disable speech --debug-file=/dev/tty' "$work/orca.log" \
    </dev/null >"$work/orca.out" 2>&1 &
pids+=($!)
poll 30 'grep -q "registering keystroke listener" "$work/orca.log" 2>/dev/null' ||
    fail "Orca did not start: $(tail -5 "$work/orca.log")"

# 11:59:57: a beat ends three seconds in, while the client listens.
start_app "2026-12-15 11:59:57" QT_ACCESSIBILITY=1

/usr/bin/python3 "$(dirname "$0")/atspi.py" "$app_pid" "$work/orca.log" || fail "the screen reader's client (status $?)"
echo "PASS: atspi"
