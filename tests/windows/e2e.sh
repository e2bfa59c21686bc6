#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tavrin.exe end to end under Wine, as a user meets it: started at a fixed instant of a fake clock, driven
# with mouse and keys (xdotool), read back from the screen (screenshots, pixels, tesseract).
#   e2e.sh setup   <build dir> <i686|x86_64>   a prefix, an X server and openbox, shared by the scenarios
#   e2e.sh cleanup <build dir> <i686|x86_64>
#   e2e.sh SCENARIO <build dir> <i686|x86_64>
# Scenarios, each with one start of the program:
#   window  the client area, the three lines at 12:00:00, the menu's two columns, both display modes, Quit
#   bmt     a refused offset: its error box, the clock ticking behind it, the keys back in the field after
#           it; then +1 moves the beat
#   bell    armed through its dialog (an unfinished time refused on the way), the bell opens its file, a
#           name in several scripts, once, at the typed time
#   pause   the program stopped (SIGSTOP) from before the bell's time until after it rings when it goes on
#   about   each link and the logo open their addresses once, by their schemes or the .html class
#   wide    in Arabic, whose interface font runs wider, the clock grows to show its lines whole
# Everything lives in <build dir>/e2e. A failing step says what it saw and leaves the screen there as
# <scenario>-failure.png; the images OCR read are kept beside it.
# shellcheck disable=SC2016 # poll's conditions are expanded when it evaluates them
set -euo pipefail

command=$1
build=$(cd "$2" && pwd)
arch=$3
state=$build/e2e
prefix=$state/prefix
log=$state/wine.log
tavrin=$build/$arch/app/tavrin.exe
opened=$build/$arch/cross/opened.exe
work=$state

# shellcheck source=tests/windows/winesession.sh
. "$(dirname "$0")/winesession.sh"
wine_session "$arch" "$prefix"
app_command=("$loader" "$tavrin")
scenario=$command
app_log=$state/$scenario-app.log
failure_shot=$state/$scenario-failure.png
# shellcheck source=tests/e2e/app.sh
. "$(dirname "$0")/../e2e/app.sh"
# Wine keeps the formats of the locale a prefix was made in and rewrites them when a program starts in
# another, which that program may not see yet: prefix and program share the C locale (12-hour clock).
export LC_ALL=C LANG=C

began=$(date +%s%N)

say() { # say TEXT: a progress line, with the seconds since the script began
    local ms=$((($(date +%s%N) - began) / 1000000))
    printf '[%d.%02d s] %s\n' $((ms / 1000)) $((ms % 1000 / 10)) "$*"
}

set -E
trap 'fail "$scenario: command failed (status $?) at line $LINENO: $BASH_COMMAND"' ERR

use_display() {
    [ -s "$state/display" ] || fail "no X server: run the setup first"
    DISPLAY=:$(cat "$state/display")
    export DISPLAY
}

# --- Screen and windows ------------------------------------------------------------------------------

# The program's task-bar button is a window of no size (Wine maps it 1 x 1) titled "Tavrin", as the error
# boxes are: it is told apart by its size.
taskbar_window() { # taskbar_window -> id of the window that stands for the program on the task bar, or nothing
    local id w
    for id in $(xdotool search --onlyvisible --name '^Tavrin$' 2>/dev/null || true); do
        read -r _ _ w _ <<<"$(geometry "$id")"
        [ "${w:-0}" = 1 ] && { echo "$id"; return 0; }
    done
    return 0
}

# Keys go to the window Wine has activated. Wine may keep the X focus on another window of the program and
# pass the keys on itself, so the sign is the window's caption in the active colour (grey when inactive).
caption_colour() { # caption_colour ID -> RRGGBB where wine_client_of looks for the caption
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    [ -n "$h" ] || return 0
    import -window root -crop "1x1+$((x + w - 25))+$((y + 8))" +repage -format '%[hex:p{0,0}]' info: 2>/dev/null || true
}

is_grey() { # is_grey RRGGBB: no channel far from the others
    local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
    local hi=$(((r > g ? r : g) > b ? (r > g ? r : g) : b)) lo=$(((r < g ? r : g) < b ? (r < g ? r : g) : b))
    [ $((hi - lo)) -lt 40 ]
}

wait_active() { # wait_active ID TITLE
    local id=$1 colour=""
    poll 5 'colour=$(caption_colour "$id"); [ -n "$colour" ] && ! is_grey "$colour"' ||
        fail "'$2' was not activated (its caption is ${colour:-not found})"
}

grab() { # grab FILE X Y W H: that part of the screen
    import -window root -crop "$4x$5+$2+$3" +repage "$1"
}

pixel() { # pixel FILE X Y -> RRGGBB
    convert "$1" -format "%[hex:p{$2,$3}]" info:
}

is_dark() { [[ $1 =~ ^[0-3][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]$ ]]; }
is_light() { [[ $1 =~ ^[C-F][0-9A-F][C-F][0-9A-F][C-F][0-9A-F]$ ]]; }
is_red() { [[ $1 =~ ^[C-F][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]$ ]]; }

# --- OCR -----------------------------------------------------------------------------------------------

# Wine draws the forms' 8-point text unsmoothed, 11 pixels high; tesseract misreads such glyphs (close-set
# zeros above all) unless they are blown up with hard pixel edges, rounded by a blur and cut back to
# black and white. The clock's lines use few letters; allowing only those keeps "500" from reading "SOO"
# (and drops the blanks). A few neighbouring recipes are tried in turn; none turns one number into another.
clock_chars=0123456789:@/ADIMPTadeimnrt
# shellcheck disable=SC2034 # ocr takes the recipes by name
clock_recipes=("-filter point -resize 800% -blur 0x3.5 -threshold 55%"
               "-filter point -resize 900% -blur 0x4 -threshold 55%"
               "-filter point -resize 700% -blur 0x3.5 -threshold 55%")
# Message boxes draw smoothed text in a larger font.
# shellcheck disable=SC2034 # ocr takes the recipes by name
box_recipes=("-resize 400%" "-resize 800% -threshold 50%")

# The first recipe mostly reads right; the others go to tesseract together when it does not, as loading
# its model costs more than reading a line.
ocr() { # ocr KIND FILE FIRST LAST -> one line per recipe FIRST..LAST (from 0): what it read, blanks squeezed
    local kind=$1 file=$2 n options=(--psm 6)
    local -n recipes=${kind}_recipes
    [ "$kind" = clock ] && options=(--psm 7 -c "tessedit_char_whitelist=$clock_chars")
    for n in $(seq "$3" "$4"); do
        # shellcheck disable=SC2086 # the recipe's options are meant to split
        convert "$file" -colorspace Gray ${recipes[n]} -bordercolor white -border 30 "${file%.png}.ocr$n.png"
        echo "${file%.png}.ocr$n.png"
    done >"${file%.png}.list"
    # Pages come out apart by form feeds.
    OMP_THREAD_LIMIT=1 tesseract "${file%.png}.list" - "${options[@]}" 2>/dev/null |
        tr '\n\f' ' \n' | sed 's/  */ /g; s/^ //; s/ $//'
    echo
}

# Reads a part of the screen until a recipe's text satisfies CONDITION, a command line that sees the
# text, blanks removed, as $text; prints what was read. Gives up after SECONDS, showing every reading.
read_screen() { # read_screen NAME KIND CONDITION X Y W H [SECONDS]
    local name=$1 kind=$2 condition=$3 image=$state/$scenario-$1.png line text reads="" first last
    local -n all=${kind}_recipes
    local deadline=$(($(date +%s) + ${8:-10} * slowdown))
    while :; do
        grab "$image" "$4" "$5" "$6" "$7"
        for first in 0 1; do
            last=$((first ? ${#all[@]} - 1 : 0))
            while IFS= read -r line; do
                [ -n "$line" ] || continue
                # shellcheck disable=SC2034 # the condition reads it
                text=${line// /}
                if eval "$condition"; then
                    say "read $name: $line"
                    return 0
                fi
                reads+="[$line]"$'\n'
            done < <(ocr "$kind" "$image" "$first" "$last")
        done
        [ "$(date +%s)" -lt "$deadline" ] ||
            fail "$name: expected $condition; OCR read: $(sort -u <<<"$reads" | tr -d '\n') (image $image)"
    done
}

# --- The program -----------------------------------------------------------------------------------------

# The fake clock is preloaded into the Wine loader, so it must be of the loader's word size. Debian 12's
# 32-bit Wine is built with a 64-bit time_t and reads the clock through entry points libfaketime does not
# replace: faketime64.so, built with the i686 tests, does it for them. It goes into the program's process
# only: Wine reads the time of day in the process itself, and the wineserver, the prefix's services and
# Wine's desktop keep the real clock.
libfaketime=""
if [ "$arch" = i686 ]; then
    [ -e "$build/i686/faketime64.so" ] && libfaketime=$build/i686/faketime64.so
else
    find_libfaketime
fi

# The wineserver, the prefix's services and Wine's desktop process must be up before the program starts:
# started by the program, they would inherit its fake clock and its output files. The set-up leaves them
# running for ten minutes; a scenario run alone after that starts them again.
ensure_server() {
    local status=0
    wineserver -p60 >>"$log" 2>&1 </dev/null || status=$?
    if [ "$status" = 0 ]; then
        start_desktop >>"$log" 2>&1 || true
    fi
}

start_clock() { # start_clock "YYYY-MM-DD hh:mm:ss" [LOCALE] (UTC; the program's zone too): sets $app_pid, $main
    ensure_server
    start_app "$1" LANG="${2:-C}" LC_ALL="${2:-C}"
    wait_main
    # The window stays where it is; only its height changes with the display mode.
    main_client=$(client_rect "$main")
    say "started at $1: window $main"
}

# The main window's lines, at their designed places in its client area (the clock's form is not scaled:
# its client is 122 x 77 as designed). The time line stops short of the bell's red dot.
line_of() { # line_of N -> "X Y W H" of line N (1 time, 2 Internet Time, 3 date)
    local x y
    read -r x y _ _ <<<"$main_client"
    case $1 in
    1) echo "$x" $((y + 5)) 100 19 ;;
    2) echo "$x" $((y + 29)) 122 19 ;;
    3) echo "$x" $((y + 53)) 122 19 ;;
    esac
}

read_line() { # read_line N NAME CONDITION
    local geometry
    geometry=$(line_of "$1")
    read -ra geometry <<<"$geometry"
    read_screen "$2" clock "$3" "${geometry[@]}"
}

# The time line ("h:mm:ss AM/PM" in the C locale) shows the program's clock: a second or two behind the
# estimate at most (the reading takes time, longer on a slow machine), never ahead of it by more than its
# start-up.
clock_near() { # clock_near TEXT
    [[ $1 =~ ^([0-9]{1,2}):([0-9]{2}):([0-9]{2})([AP])M$ ]] || return 1
    local hour=$((10#${BASH_REMATCH[1]} % 12)) shown now
    [ "${BASH_REMATCH[4]}" = P ] && hour=$((hour + 12))
    shown=$((hour * 3600 + 10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
    now=$(($(fake_now) % 86400))
    [ "$shown" -ge $((now - 3 * slowdown)) ] && [ "$shown" -le $((now + 1)) ]
}

# The Internet Time line shows the beat of the program's clock shifted by OFFSET hours (the local zone is
# UTC here): the beat of a second in the window clock_near allows (541 just after noon with +1).
beat_near() { # beat_near TEXT OFFSET
    [[ $1 =~ ^InternetTime@([0-9]+)$ ]] || return 1
    local shown=$((10#${BASH_REMATCH[1]})) now second
    now=$(fake_now)
    for ((second = now - 3 * slowdown; second <= now + 1; second++)); do
        [ $((((second + $2 * 3600) % 86400) * 10 / 864)) = "$shown" ] && return 0
    done
    return 1
}

# Waits until the time line has been redrawn with a new text COUNT times.
wait_ticks() { # wait_ticks COUNT
    local geometry last now changes=0
    geometry=$(line_of 1)
    read -ra geometry <<<"$geometry"
    last=$(import -window root -crop "${geometry[2]}x${geometry[3]}+${geometry[0]}+${geometry[1]}" rgb:- | md5sum)
    local seconds=$((($1 + 3) * slowdown))
    local deadline=$(($(date +%s) + seconds))
    while [ "$changes" -lt "$1" ]; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "the time line changed $changes times in $seconds s, expected $1"
        sleep 0.05
        now=$(import -window root -crop "${geometry[2]}x${geometry[3]}+${geometry[0]}+${geometry[1]}" rgb:- | md5sum)
        [ "$now" = "$last" ] || changes=$((changes + 1))
        last=$now
    done
}

dark_pixels() { # dark_pixels ID X Y W H DESIGN_WIDTH: dark pixels in that design rectangle of the client area
    local cx cy cw
    read -r cx cy cw _ <<<"$(client_rect "$1")"
    import -window root -crop "$(($4 * cw / $6))x$(($5 * cw / $6))+$((cx + $2 * cw / $6))+$((cy + $3 * cw / $6))" \
        +repage -colorspace Gray -depth 8 txt:- | awk 'NR > 1 { gsub(/[()]/, "", $2); if ($2 + 0 < 96) n++ } END { print n + 0 }'
}

caption_ink() { # caption_ink on|off: dark pixels of that radio button's caption in the Bell window
    case $1 in
    on) dark_pixels "$bell" 168 38 30 17 273 ;;
    off) dark_pixels "$bell" 168 76 30 17 273 ;;
    esac
}

# The launcher puts a blank after the document when it has no parameters to add; that blank is dropped.
opened_lines() { # opened_lines LOG -> the lines the recorder wrote, without line-end carriage returns
    if [ -f "$1" ]; then
        sed 's/\r$//; s/ *$//' "$1"
    fi
}

expect_opened_once() { # expect_opened_once LOG COMMAND_LINE: the recorder ran once, with that command line
    local calls
    calls=$(opened_lines "$1")
    say "opened: $calls"
    [ "$(wc -l <<<"$calls")" = 1 ] || fail "opened $(wc -l <<<"$calls") times, expected once: $calls"
    [ "$calls" = "$2" ] || fail "opened with the wrong command line: $calls"
}

# --- Scenarios -------------------------------------------------------------------------------------------

scenario_window() {
    start_clock "2026-12-15 12:00:00"
    local x y w h client
    read -r x y w h <<<"$main_client"
    [ "$w x $h" = "122 x 77" ] || fail "client area ${w} x ${h}, expected 122 x 77"
    say "client area 122 x 77 at $x,$y"
    read_line 2 beat '[ "$text" = InternetTime@500 ]'
    read_line 1 time 'clock_near "$text"'
    read_line 3 date '[ "$text" = Date:12/15/2026 ]'

    # The program's task-bar button: the application's window, mapped and listed by task bars; the forms
    # are its own. Minimized from there the clock goes with it; brought back, it comes back in front.
    local app states
    app=$(taskbar_window)
    [ -n "$app" ] || fail "no window stands for the program on the task bar"
    states=$(xprop -id "$app" _NET_WM_STATE WM_STATE)
    [[ $states != *SKIP_TASKBAR* ]] || fail "the program's window is left off the task bar: $states"
    [[ "$(xprop -id "$main" WM_TRANSIENT_FOR)" == *"$(printf '0x%x' "$app")" ]] ||
        fail "the clock does not belong to the program's window: $(xprop -id "$main" WM_TRANSIENT_FOR)"
    xdotool windowminimize "$app"
    poll 5 '[ -z "$(find_window "$main_title")" ]' || fail "minimizing the program left the clock shown"
    xdotool windowactivate "$app"
    poll 5 '[ "$(find_window "$main_title")" = "$main" ]' || fail "the clock did not come back with the program"
    wait_active "$main" "$main_title"
    say "task bar: window $app, states $(tr '\n' ' ' <<<"$states"); minimized and back"

    # The menu: Quit alone in a second column, behind a vertical line.
    local menu_id image=$state/window-menu.png columns="" problem=""
    menu_id=$(open_menu)
    read -r x y w h <<<"$(geometry "$menu_id")"
    # Read again while the menu may still be drawing.
    poll 5 'grab "$image" "$x" "$y" "$w" "$h"; columns=$(menu_columns "$image"); problem=$(menu_problem "$columns"); [ -z "$problem" ]' ||
        fail "menu: $problem ($columns; image $image)"
    say "menu ${w} x ${h}: $columns"
    xdotool key Escape
    poll 5 '[ -z "$(menu_at "$x" "$y" "$(app_class)")" ]' || fail "Escape did not close the menu"

    # Digital && Analog: the window grows to its designed outer height and shows the dial, half full at
    # beat 500: dark from the top clockwise down to the bottom, light on the left.
    menu "Digital & Analog"
    park_pointer
    poll 5 '[ "$(geometry "$main" | cut -d" " -f4)" = 208 ]' ||
        fail "Digital && Analog: window is $(geometry "$main"), expected 208 high"
    read -r x y w h <<<"$(client_rect "$main")"
    local dial=$state/window-dial.png right left
    poll 5 'grab "$dial" "$x" "$y" "$w" "$h"; right=$(pixel "$dial" 72 126); left=$(pixel "$dial" 48 126); is_dark "$right" && is_light "$left"' ||
        fail "Digital && Analog: no half-full dial (right of its centre $right, left $left; image $dial)"
    say "Digital && Analog: 122 x $h client, dial right $right, left $left"

    # Digital: 104 high, but no more inside than the designed client area, which ends above the dial
    # (Wine's frame is thinner than the design's 27 pixels).
    local digital=$((208 - h + 77 < 104 ? 208 - h + 77 : 104))
    menu "Digital"
    park_pointer
    poll 5 '[ "$(geometry "$main" | cut -d" " -f4)" = "$digital" ]' ||
        fail "Digital: window is $(geometry "$main"), expected $digital high"
    read_line 2 beat-digital 'beat_near "$text" 0'

    # Quit: the program ends, with exit status 0.
    menu "Quit"
    wait_exit "Quit"
    say "Quit: exit status 0"
}

# Where OCR found the menu's words and where its vertical line runs, in menu pixels:
# "QUIT_LEFT QUIT_TOP OTHERS_RIGHT OTHERS_TOP LINE_X OTHER,WORDS" (-1 for what is missing).
menu_columns() { # menu_columns FILE
    local scale=8 border=30 line
    # A column unlike the menu's background (its commonest colour) nearly all the way down, inside the border.
    line=$(convert "$1" -depth 8 txt:- | awk '
        NR == 1 { split($0, size, /[:,]/); w = size[2] + 0; h = size[3] + 0 }
        NR > 1 { split($1, at, /[,:]/); count[$3]++; px[at[1], at[2]] = $3 }
        END {
            for (c in count) if (count[c] > best) { best = count[c]; bg = c }
            for (x = 3; x < w - 3; x++) { n = 0; for (y = 0; y < h; y++) if (px[x, y] != bg) n++; if (n >= h - 6) { print x; exit } }
            print -1
        }')
    convert "$1" -colorspace Gray -resize ${scale}00% -threshold 50% -bordercolor white -border $border png:- |
        OMP_THREAD_LIMIT=1 tesseract - - --psm 11 tsv 2>/dev/null | awk -F'\t' -v s=$scale -v b=$border -v line="$line" '
        NR > 1 && $11 > 0 && $12 ~ /[A-Za-z][A-Za-z]/ {
            left = ($7 - b) / s; top = ($8 - b) / s; right = ($7 + $9 - b) / s
            if (tolower($12) ~ /^quit/) { ql = left; qt = top; quit = 1; next }
            words = words (n++ ? "," : "") $12; if (right > or) or = right; if (n == 1 || top < ot) ot = top
        }
        END { if (!quit) { ql = -1; qt = -1 } if (!n) { or = -1; ot = -1 } printf "%d %d %d %d %d %s\n", ql, qt, or, ot, line, words }'
}

menu_problem() { # menu_problem COLUMNS -> what is wrong with the menu's columns, or nothing
    local quit_left quit_top right top line words item
    read -r quit_left quit_top right top line words <<<"$1"
    [ "$quit_left" -ge 0 ] || { echo "OCR found no Quit"; return; }
    # Each item of the first column by at least one of its words (OCR may garble one).
    for item in "Digital" "Analog" "About" "Time|Option|BMT" "Bell"; do
        [[ ,$words, =~ ,($item), ]] || { echo "OCR found no ${item//|/ or } in the first column"; return; }
    done
    [ "$quit_left" -gt "$right" ] || { echo "Quit is not right of the other items"; return; }
    [ $((quit_top - top)) -le 3 ] && [ $((top - quit_top)) -le 3 ] || { echo "Quit does not head its column"; return; }
    [ "$line" -gt "$right" ] && [ "$line" -lt "$quit_left" ] || echo "no vertical line between the columns"
}

scenario_bmt() {
    start_clock "2026-12-15 12:00:00"
    read_line 2 beat '[ "$text" = InternetTime@500 ]'
    menu "Time Option BMT"
    park_pointer
    local bmt box x y w h
    bmt=$(wait_window "$bmt_title")
    wait_active "$bmt" "$bmt_title"
    # The field shows "0", selected: typing replaces it.
    xdotool type abc
    xdotool key Return

    # The box: captioned "Tavrin" (framed by the window manager), a stop icon, the message.
    box=$(wait_window "$box_title")
    read -r x y w h <<<"$(geometry "$box")"
    # The umlaut may be misread.
    read_screen box-text box '[[ $text =~ abc.*istkein.*Integerwert ]]' "$x" "$y" "$w" "$h"
    local icon=$state/bmt-box.png reds
    grab "$icon" "$x" "$y" $((w / 4)) "$h"
    reds=$(convert "$icon" -depth 8 txt:- | awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[1] > 180 && c[2] < 80 && c[3] < 80) n++ } END { print n + 0 }')
    [ "$reds" -ge 40 ] || fail "no stop icon at the box's left ($reds red pixels; image $icon)"
    # The clock goes on behind the box, every second.
    read_line 1 time-behind-box 'clock_near "$text"'
    wait_ticks 2
    read_line 1 time-behind-box-later 'clock_near "$text"'
    [ -n "$(find_window "$box_title")" ] || fail "the box closed by itself"
    say "the box shows, the clock ticks behind it"

    # OK closes the box; the refused text left the offset as it was.
    xdotool key Return
    wait_gone "$box_title"
    wait_active "$bmt" "$bmt_title"
    read_line 2 beat-unchanged 'beat_near "$text" 0'

    # The keys are back in the field, the refused "abc" selected: "+1" replaces it, Enter confirms.
    xdotool type +1
    xdotool key Return
    wait_gone "$bmt_title"
    read_line 2 beat-offset 'beat_near "$text" 1'
}

bell_file='C:\tavrin\docs\音 Μουσική ⏰\wake up 🔔.mp3'

scenario_bell() {
    start_clock "2026-12-15 12:00:00"
    local x y
    read -r x y _ _ <<<"$main_client"
    menu "Bell"
    park_pointer
    local bell log_win='C:\tavrin\out\bell.log' log=$prefix/drive_c/tavrin/out/bell.log
    rm -f "$log"
    bell=$(wait_window "$bell_title")
    wait_active "$bell" "$bell_title"
    # The radio buttons' captions as the dialog opens with them, neither focused nor changed.
    local on_ink off_ink ink
    on_ink=$(caption_ink on)
    off_ink=$(caption_ink off)
    # A few seconds ahead of the program's clock, enough for the typing below.
    local ring ring_text digits
    ring=$(($(fake_now) + 12 * slowdown))
    ring_text=$(date -u -d "@$ring" +%H:%M:%S)
    digits=${ring_text//:/}
    say "bell set for $ring_text"
    # The time field takes digits only. Left with the seconds missing, it is refused with a box; closed
    # with Enter, the keys are back in the field and finish the time.
    xdotool type "${digits:0:4}"
    xdotool key Tab
    local box bx by bw bh
    box=$(wait_window "$box_title")
    read -r bx by bw bh <<<"$(geometry "$box")"
    read_screen box-text box '[[ $text =~ Eingabewert ]]' "$bx" "$by" "$bw" "$bh"
    xdotool key Return
    wait_gone "$box_title"
    wait_active "$bell" "$bell_title"
    xdotool type "${digits:4:2}"
    # Then the clock radio button, the checked "off", up to "on", the file. Each caption stays whole while
    # its button gets the focus frame and the check: as dark as before at least (the frame adds dots).
    xdotool key Tab Tab Tab
    poll 3 'ink=$(caption_ink off); [ "$ink" -ge "$off_ink" ]' || fail "\"off\" focused lost its caption ($ink < $off_ink)"
    xdotool key Up
    poll 3 'ink=$(caption_ink on); [ "$ink" -ge "$on_ink" ]' || fail "\"on\" checked lost its caption ($ink < $on_ink)"
    poll 3 'ink=$(caption_ink off); [ "$ink" -ge "$off_ink" ]' || fail "\"off\" unchecked lost its caption ($ink < $off_ink)"
    xdotool key Tab
    # A name in several scripts and with blanks, typed; the last part, beyond the first plane, which Wine's
    # X keyboard cannot produce, copied from elsewhere and pasted. xdotool reads its argument in the
    # locale's encoding, and each character outside the keyboard's map needs a moment to be mapped.
    LC_ALL=C.UTF-8 xdotool type --delay $((120 * slowdown)) "${bell_file%\\*}\\"
    printf '%s' "${bell_file##*\\}" | timeout 30 xclip -selection clipboard -quiet 2>/dev/null &
    local clipboard=$!
    poll 5 '[ "$(xclip -selection clipboard -o 2>/dev/null)" = "${bell_file##*\\}" ]' || fail "xclip holds no clipboard"
    xdotool key ctrl+v
    xdotool key Return
    wait_gone "$bell_title"
    kill "$clipboard" 2>/dev/null || true

    # Armed: the red dot at the top right of the clock, and nothing opened yet.
    local dot=$state/bell-dot.png
    poll 3 'grab "$dot" $((x + 113)) $((y + 7)) 1 1; is_red "$(pixel "$dot" 0 0)"' ||
        fail "no red dot after the bell was armed (image $dot)"
    [ "$(fake_now)" -lt "$ring" ] || fail "the typing took too long: the bell time has passed"
    [ ! -s "$log" ] || fail "opened before its time: $(opened_lines "$log")"

    poll $((ring - $(fake_now) + 10)) '[ -s "$log" ]' || fail "the bell did not ring by $ring_text"
    local rang=$(($(fake_now)))
    [ "$rang" -ge $((ring - 1)) ] || fail "rang about $((ring - rang)) s before $ring_text"
    say "rang at about $(date -u -d "@$rang" +%H:%M:%S)"
    # Disarmed: the dot goes with the next tick; two more ticks, and still only the one call.
    poll 3 'grab "$dot" $((x + 113)) $((y + 7)) 1 1; ! is_red "$(pixel "$dot" 0 0)"' ||
        fail "the red dot stayed after the bell rang"
    wait_ticks 2
    expect_opened_once "$log" "\"C:\\tavrin\\opened.exe\" $log_win /prefetch:6 /Open \"$bell_file\""
}

scenario_pause() {
    # Stopped from before the alarm until after it, as a laptop suspended over it is: the first tick after
    # the pause rings, once.
    start_clock "2026-12-15 12:00:00"
    local bell log=$prefix/drive_c/tavrin/out/bell.log ring ring_text file='C:\tavrin\docs\alarm.mp3'
    rm -f "$log"
    menu "Bell"
    park_pointer
    bell=$(wait_window "$bell_title")
    wait_active "$bell" "$bell_title"
    ring=$(($(fake_now) + 10 * slowdown))
    ring_text=$(date -u -d "@$ring" +%H:%M:%S)
    say "bell set for $ring_text"
    # The clock time, then from the clock radio button over the checked "off" up to "on", then the file.
    xdotool type "${ring_text//:/}"
    xdotool key Tab Tab Tab Up Tab
    xdotool type "$file"
    xdotool key Return
    wait_gone "$bell_title"
    kill -STOP "$app_pid"
    [ "$(fake_now)" -lt "$ring" ] || fail "the typing took too long: the bell time has passed"
    say "stopped"
    poll $((ring - $(fake_now) + 10)) '[ "$(fake_now)" -ge $((ring + 5)) ]' || fail "the clock did not pass $ring_text"
    [ ! -s "$log" ] || fail "opened while stopped: $(opened_lines "$log")"
    kill -CONT "$app_pid"
    say "going on at $(date -u -d "@$(fake_now)" +%H:%M:%S)"
    poll 10 '[ -s "$log" ]' || fail "the bell did not ring after the pause"
    wait_ticks 2
    expect_opened_once "$log" "\"C:\\tavrin\\opened.exe\" C:\\tavrin\\out\\bell.log /prefetch:6 /Open \"$file\""
}

scenario_about() {
    start_clock "2026-12-15 12:00:00"
    local about log=$prefix/drive_c/tavrin/out/page.log log_win='C:\tavrin\out\page.log'
    rm -f "$log"
    menu "About"
    park_pointer
    about=$(wait_window "$about_title")
    wait_active "$about" "$about_title"
    # Every link and the logo, each at a point near its start. Each opens its address once: the two web
    # addresses and the mail address by their schemes' handlers (through the shell: their "extensions" are
    # server names' endings), the home page by the .html class, as on Windows.
    local part count=0 calls
    local recorder="\"C:\\tavrin\\opened.exe\" $log_win"
    local expected=("$recorder \"https://beat.example\""
                    "$recorder \"mailto:tavrin@example.org\""
                    "$recorder https://tavrin.example.org/index.html"
                    "$recorder \"https://sponsor.example\""
                    "$recorder \"https://sponsor.example\"")
    for part in beat mail homepage sponsor logo; do
        click_design "$about" about "$part"
        count=$((count + 1))
        poll 10 '[ "$(opened_lines "$log" | wc -l)" -ge "$count" ]' ||
            fail "the $part link opened nothing: $(opened_lines "$log")"
    done
    wait_ticks 1
    calls=$(opened_lines "$log")
    say "opened: $calls"
    [ "$calls" = "$(printf '%s\n' "${expected[@]}")" ] ||
        fail "the links opened, in order: $calls; expected: $(printf '%s\n' "${expected[@]}")"
}

scenario_wide() {
    # Arabic brings a wider interface font: the clock grows until its three lines fit whole.
    start_clock "2026-12-15 12:00:00" ar_EG.UTF-8
    local x y w h line=$state/wide-line.png last
    read -r x y w h <<<"$main_client"
    [ "$w" -gt 122 ] || fail "client area ${w} x ${h}: it did not grow for the wider font"
    say "client area $w x $h"
    # The Internet Time line, at its designed place grown by the same share as the window.
    # Drawn smoothed, as a message box's text is.
    read_screen beat-wide box '[ "$text" = InternetTime@500 ]' "$x" $((y + 29 * w / 122)) "$w" $((19 * w / 122))
    # Whole: its last glyph ends short of the window's last column, which a cut one would reach.
    grab "$line" "$x" $((y + 29 * w / 122)) "$w" $((19 * w / 122))
    last=$(convert "$line" -colorspace Gray -depth 8 txt:- | awk '
        NR > 1 { split($1, at, /[,:]/); gsub(/[()]/, "", $2); if ($2 + 0 < 128 && at[1] + 0 > right) right = at[1] + 0 }
        END { print right + 0 }')
    [ "$last" -lt $((w - 1)) ] || fail "the Internet Time line reaches the window's edge (column $last of $w; image $line)"
    say "the line ends at column $last of $w"
    stop_app
    # The prefix's formats go back to those of the other scenarios' locale.
    LC_ALL=C LANG=C "$loader" cmd /c exit >>"$log" 2>&1 </dev/null || true
}

# --- Set-up and clean-up ---------------------------------------------------------------------------------

# What the scenarios open, registered the way Windows ships its own: the media player's class for .mp3,
# an expandable command naming the file as "%L"; the browser's class for .html (a plain command with a bare
# %1); protocol handlers for the web and mail schemes. Each runs the recorder, which appends its command
# line to the log named after it, so nothing reaches the host's own browser. The command of WMP11.AssocFile.MP3
# is '"%SystemDrive%\tavrin\opened.exe" C:\tavrin\out\bell.log /prefetch:6 /Open "%L"' (hex(2): its bytes and
# a closing zero).
registry() {
    cat <<'REG'
[HKEY_LOCAL_MACHINE\Software\Classes\.mp3]
@="WMP11.AssocFile.MP3"

[HKEY_LOCAL_MACHINE\Software\Classes\WMP11.AssocFile.MP3\shell\open\command]
@=hex(2):22,25,53,79,73,74,65,6d,44,72,69,76,65,25,5c,74,61,76,72,69,6e,5c,6f,\
  70,65,6e,65,64,2e,65,78,65,22,20,43,3a,5c,74,61,76,72,69,6e,5c,6f,75,74,5c,\
  62,65,6c,6c,2e,6c,6f,67,20,2f,70,72,65,66,65,74,63,68,3a,36,20,2f,4f,70,65,\
  6e,20,22,25,4c,22,00

[HKEY_LOCAL_MACHINE\Software\Classes\.html]
@="htmlfile"

[HKEY_LOCAL_MACHINE\Software\Classes\htmlfile\shell\open\command]
@="\"C:\\tavrin\\opened.exe\" C:\\tavrin\\out\\page.log %1"

[HKEY_LOCAL_MACHINE\Software\Classes\http\shell\open\command]
@="\"C:\\tavrin\\opened.exe\" C:\\tavrin\\out\\page.log \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\https]
@="URL:HyperText Transfer Protocol with Privacy"
"URL Protocol"=""

[HKEY_LOCAL_MACHINE\Software\Classes\https\shell\open\command]
@="\"C:\\tavrin\\opened.exe\" C:\\tavrin\\out\\page.log \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\mailto\shell\open\command]
@="\"C:\\tavrin\\opened.exe\" C:\\tavrin\\out\\page.log \"%1\""
REG
}

setup() {
    require_tools Xvfb openbox xdotool xclip xwininfo xprop import convert tesseract wineserver
    [ -n "$libfaketime" ] || fail "no fake clock library (make test-windows installs and builds it)"
    [ -f "$tavrin" ] && [ -f "$opened" ] || fail "build first: $tavrin and $opened are missing"
    mkdir -p "$state"
    stop_keeper "$state"
    wineserver -k >/dev/null 2>&1 || true
    stop_openbox "$state"
    stop_xvfb "$state"
    rm -rf "$state"
    mkdir -p "$state"
    : >"$log"

    start_xvfb 1280x1024 "$state"
    # With a window manager Wine closes windows at once (without one it waits about 2 s on each) and
    # message boxes get their caption.
    start_openbox "$state"

    # Wine's own output goes to the log only; a failing step ends the subshell (which is why it is not
    # tested with || : that would switch set -e off inside).
    local status=0
    trap - ERR
    set +e
    (
        set -e
        registry >"$state/e2e.reg"
        boot_prefix "$state/e2e.reg"
        local files=$prefix/drive_c/tavrin
        mkdir -p "$files/out" "$files/docs"
        cp "$opened" "$files/opened.exe"
        "$loader" reg query 'HKLM\Software\Classes\htmlfile\shell\open\command'
    ) >>"$log" 2>&1 </dev/null
    status=$?
    set -e
    trap 'fail "$scenario: command failed (status $?) at line $LINENO: $BASH_COMMAND"' ERR
    [ "$status" = 0 ] || fail "prefix setup failed ($status); Wine's messages are in $log: $(tail -n 5 "$log")"
    # Wine's desktop process (explorer) kept up between the scenarios: the clock then starts in half a
    # second instead of one and a half.
    start_keeper "$state" >>"$log" 2>&1
    say "prefix ready: $prefix ($WINEARCH) on display $DISPLAY with openbox"
}

cleanup() {
    stop_keeper "$state"
    wineserver -k >/dev/null 2>&1 || true
    stop_openbox "$state"
    stop_xvfb "$state"
}


case $command in
setup) setup ;;
cleanup) cleanup ;;
window | bmt | bell | pause | about | wide)
    trap stop_app EXIT
    use_display
    rm -f "$state/$scenario"-*
    [ -n "$libfaketime" ] || fail "no fake clock library"
    # Away from the screen's centre, where the dialogs open.
    park_pointer
    "scenario_$command"
    stop_app
    say "PASS: $command"
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
