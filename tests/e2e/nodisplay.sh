#!/bin/sh
# SPDX-License-Identifier: MIT
# Started outside a graphical session, or with a display named that does not answer (a DISPLAY left over
# from an ssh session, an autostart before the server is up, a Wayland socket with no compositor behind
# it), the program says so in one line on standard error and exits with status 1, however Qt would look
# for a display, never with Qt's abort (status 134) and its core: nodisplay.sh TAVRIN
set -u
tavrin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number no X server listens on, and a runtime folder with no compositor's socket in it.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
mkdir -m 700 "$work/runtime"

fail=0
check() { # check WHAT: the last run's status and output
    [ "$status" = 1 ] || { echo "FAIL: $1: exit status $status"; fail=1; }
    [ -s "$work/out" ] && { echo "FAIL: $1: wrote to standard output"; fail=1; }
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q 'graphical session' "$work/err" ||
        { echo "FAIL: $1: standard error is not the one line:"; cat "$work/err"; fail=1; }
}

# No choice (X11, or Wayland first in a Wayland session), X11 named, and a list of fallbacks.
for platform in "" xcb "wayland;xcb"; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET QT_QPA_PLATFORM="$platform" "$tavrin" \
        </dev/null >"$work/out" 2>"$work/err" || status=$?
    check "no display, QT_QPA_PLATFORM='$platform'"
done
# Named, but nothing answers there.
for platform in "" xcb; do
    status=0
    env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET DISPLAY=":$display" QT_QPA_PLATFORM="$platform" "$tavrin" \
        </dev/null >"$work/out" 2>"$work/err" || status=$?
    check "DISPLAY=:$display with no X server, QT_QPA_PLATFORM='$platform'"
done
status=0
env -u DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-tavrin \
    QT_QPA_PLATFORM=wayland "$tavrin" </dev/null >"$work/out" 2>"$work/err" || status=$?
check "WAYLAND_DISPLAY with no compositor"
[ "$fail" = 0 ] && echo "PASS: no display"
exit $fail
