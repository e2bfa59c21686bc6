#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's pictures of the Windows build, at the same fixed instant as scripts/screenshot.sh:
#   docs/screenshot-windows.png  tavrin.exe under Wine in both display modes, side by side
#   docs/windows-win32.png       all four windows
# Wine draws the windows' frames itself (they are tool windows); a window manager (openbox) runs all the
# same, as on a user's desktop, for the activation of the dialogs the keys go to.
# Usage: scripts/screenshot-windows.sh [path/to/tavrin.exe]   (default: the x86_64 build of `make windows`)
set -Eeuo pipefail
# Every stop says why: set -e alone ends the script without a word.
trap 'echo "FAIL: ${0##*/}: status $? at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
tavrin=${1:-build-windows/tavrin-x86_64/tavrin.exe}
[ -f "$tavrin" ] || { echo "$tavrin is missing: run make windows first" >&2; exit 1; }
tavrin=$(realpath "$tavrin")

sh scripts/apt-install.sh wine wine64 xvfb xdotool x11-utils faketime imagemagick fonts-liberation2 openbox

work=$(mktemp -d)
# shellcheck source=tests/windows/winesession.sh
source tests/windows/winesession.sh
pids=()
# A 64-bit prefix of its own, gone afterwards.
wine_session x86_64 "$work/prefix"
trap 'kill "${pids[@]}" 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

start_xvfb 800x600
pids+=("$xvfb_pid")
start_openbox
# Away from where the clock opens, so no hint shows in the picture.
xdotool mousemove 0 0
background="#c8ccd0"

# Wine keeps the formats of the locale the prefix was made in and updates them when a program starts in
# another; the program would then read the old ones. So every Wine command here runs in the picture's locale.
in_locale() { env LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 "$@"; }

echo "making a Wine prefix in $WINEPREFIX"
(
    export LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8
    boot_prefix
) >/dev/null 2>&1
# Wine draws the close button's cross with Marlett, which only its fonts package brings. That package
# would also change the forms' font everywhere (the tests were measured without it), so only Marlett is
# taken out of it, into this prefix.
if (cd "$work" && apt-get download fonts-wine >/dev/null 2>&1 && dpkg-deb -x fonts-wine_*.deb fonts); then
    cp "$work/fonts/usr/share/wine/fonts/marlett.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
else
    echo "fonts-wine could not be fetched: the close buttons show a letter instead of the cross" >&2
fi
# Wine's desktop process starts with the first program that needs it, and takes seconds the first time:
# started here, on the real clock, so the pictures are not held up.
in_locale "$loader" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1

find_libfaketime

# The clock library goes into the program's process only: Wine reads the time of day there, and a
# wineserver on a fake clock would date the prefix's files with it. The zone is UTC: the program's C
# runtime reads TZ in its own syntax and takes a name like Europe/Zurich for UTC.
start() { # start: the program at the fixed instant; sets $pid, $main and $started
    in_locale env TZ=UTC LD_PRELOAD="$libfaketime" \
        FAKETIME="@2026-12-15 14:24:36" FAKETIME_DONT_FAKE_MONOTONIC=1 "$loader" "$tavrin" >"$work/app.log" 2>&1 &
    pid=$!
    started=$(date +%s%N)
    pids+=("$pid")
    main=$(wait_window "Tavrin 1.0")
}

stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# The popup menu is a window of the program without a title, with its corner where the click was.
menu_shown() { # menu_shown X Y
    local id
    for id in $(xdotool search --onlyvisible --class '^tavrin\.exe$' 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] && [ "$(geometry "$id" | cut -d' ' -f1-2)" = "$1 $2" ] &&
            return 0
    done
    return 1
}

menu() { # menu KEYS...: right-click the main window until its menu shows, then keys in it
    local x y
    read -r x y _ _ <<<"$(geometry "$main")"
    x=$((x + 20)) y=$((y + 30))
    for _ in $(seq 5); do
        xdotool mousemove "$x" "$y" click 3
        for _ in $(seq 20); do
            if menu_shown "$x" "$y"; then
                xdotool key "$@"
                xdotool mousemove 0 0
                return 0
            fi
            sleep 0.1
        done
        xdotool key Escape
    done
    echo "the menu did not open" >&2
    exit 1
}

analog() { # analog: the clock in "Digital && Analog", 208 high
    menu Down Down Return
    for _ in $(seq 50); do
        [ "$(geometry "$main" | cut -d' ' -f4)" = 208 ] && return 0
        sleep 0.1
    done
    echo "the clock did not switch to Digital && Analog" >&2
    exit 1
}

shoot() { # shoot ID FILE: the window as it stands on the screen, 2.5 s into the program's run
    local x y w h wait_ms
    # Both pictures then show the same second.
    wait_ms=$((2500 - ($(date +%s%N) - started) / 1000000))
    [ "$wait_ms" -le 0 ] || sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"
    read -r x y w h <<<"$(geometry "$1")"
    import -window root -crop "${w}x$h+$x+$y" +repage "$2"
}

mkdir -p docs
start
shoot "$main" "$work/digital.png"
stop
start
analog
shoot "$main" "$work/analog.png"
stop
convert "$work/digital.png" -size 16x1 xc:"$background" "$work/analog.png" -background "$background" \
    -gravity north +append -bordercolor "$background" -border 12 docs/screenshot-windows.png
echo "wrote docs/screenshot-windows.png"

# All four windows, one after the other; Enter closes each dialog through its OK button.
start
analog
shoot "$main" "$work/w1.png"
n=2
for dialog in "BMT:Down Down Down Down Return" "Bell:Down Down Down Down Down Return" \
              "About Tavrin 1.0:Down Down Down Return"; do
    # shellcheck disable=SC2086 # the keys are meant to split
    menu ${dialog#*:}
    id=$(wait_window "${dialog%%:*}")
    sleep 1 # drawn whole
    shoot "$id" "$work/w$n.png"
    xdotool key Return
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name "^${dialog%%:*}\$" 2>/dev/null)" ] && break
        sleep 0.1
    done
    n=$((n + 1))
done
stop
convert \( "$work/w1.png" -size 16x1 xc:"$background" "$work/w2.png" -size 16x1 xc:"$background" "$work/w3.png" \
    -background "$background" -gravity north +append \) -size 1x16 xc:"$background" "$work/w4.png" \
    -background "$background" -gravity west -append -bordercolor "$background" -border 12 docs/windows-win32.png
echo "wrote docs/windows-win32.png"
