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
# A 64-bit prefix of its own, gone afterwards.
wine_session x86_64 "$work/prefix"
app_command=("$loader" "$tavrin")
# shellcheck source=tests/e2e/app.sh
source tests/e2e/app.sh
trap 'stop_app; wineserver -k 2>/dev/null || true; stop_openbox; stop_xvfb; rm -rf "$work"' EXIT

start_xvfb 800x600
start_openbox
# Away from where the clock opens, so no hint shows in the picture.
park_pointer
background="#c8ccd0"

# Wine keeps the formats of the locale the prefix was made in and updates them when a program starts in
# another; the program would then read the old ones. So every Wine command here runs in the picture's locale
# (which the host itself need not have).
in_locale() { # in_locale FUNCTION: run in a subshell in the picture's locale, quietly
    (
        export LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8
        "$@"
    ) >/dev/null 2>&1
}

echo "making a Wine prefix in $WINEPREFIX"
in_locale boot_prefix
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
in_locale start_desktop

find_libfaketime

# The zone is UTC: the program's C runtime reads TZ in its own syntax and takes a name like Europe/Zurich
# for UTC.
start() { # start: the program at the fixed instant; sets $main and $started
    start_app "2026-12-15 14:24:36" LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8
    started=$(date +%s%N)
    wait_main
}

analog() { # analog: the clock in "Digital && Analog", 208 high
    menu "Digital & Analog"
    park_pointer
    poll 5 '[ "$(geometry "$main" | cut -d" " -f4)" = 208 ]' || fail "the clock did not switch to Digital && Analog"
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
stop_app
start
analog
shoot "$main" "$work/analog.png"
stop_app
convert "$work/digital.png" -size 16x1 xc:"$background" "$work/analog.png" -background "$background" \
    -gravity north +append -bordercolor "$background" -border 12 docs/screenshot-windows.png
echo "wrote docs/screenshot-windows.png"

# All four windows, one after the other; Enter closes each dialog through its OK button.
start
analog
shoot "$main" "$work/w1.png"
# Wine keeps the pointer where it last saw it over one of its windows, the menu's click, and gives a dialog
# shown there a mouse move: the clock goes to the corner, so no centred dialog opens over that point.
xdotool windowmove "$main" 0 0
n=2
for item in "Time Option BMT:$bmt_title" "Bell:$bell_title" "About:$about_title"; do
    # The pointer leaves before the dialog opens: a link under it would take its hover colour.
    open_menu >/dev/null
    park_pointer
    # shellcheck disable=SC2046 # the keys are meant to split
    keys $(menu_keys "${item%%:*}")
    park_pointer
    id=$(wait_window "${item#*:}")
    sleep 1 # drawn whole
    shoot "$id" "$work/w$n.png"
    keys Return
    wait_gone "${item#*:}"
    n=$((n + 1))
done
stop_app
convert \( "$work/w1.png" -size 16x1 xc:"$background" "$work/w2.png" -size 16x1 xc:"$background" "$work/w3.png" \
    -background "$background" -gravity north +append \) -size 1x16 xc:"$background" "$work/w4.png" \
    -background "$background" -gravity west -append -bordercolor "$background" -border 12 docs/windows-win32.png
echo "wrote docs/windows-win32.png"
