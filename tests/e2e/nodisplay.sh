#!/bin/sh
# SPDX-License-Identifier: MIT
# Started outside a graphical session, the program says so in one line on standard error and exits with
# status 1, however Qt would look for a display: nodisplay.sh TAVRIN
set -u
tavrin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
# No choice (X11, or Wayland first in a Wayland session), X11 named, and a list of fallbacks.
for platform in "" xcb "wayland;xcb"; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET QT_QPA_PLATFORM="$platform" "$tavrin" \
        </dev/null >"$work/out" 2>"$work/err" || status=$?
    what="QT_QPA_PLATFORM='$platform'"
    # 134 is Qt's abort, with a core dump where the system keeps them.
    [ "$status" = 1 ] || { echo "FAIL: $what: exit status $status"; fail=1; }
    [ -s "$work/out" ] && { echo "FAIL: $what: wrote to standard output"; fail=1; }
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q 'graphical session' "$work/err" ||
        { echo "FAIL: $what: standard error is not the one line:"; cat "$work/err"; fail=1; }
done
[ "$fail" = 0 ] && echo "PASS: no display"
exit $fail
