# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The program as the end-to-end tests and the pictures meet it (sourced; bash), over whichever session was
# sourced first: xsession.sh (X11), tests/windows/winesession.sh (tavrin.exe under Wine) or waysession.sh.
# It knows the windows' titles, the menu's items, points of the windows' designs, how to start the
# program at an instant of a fake clock, and a desktop opener that records instead of opening.
# The script sets $work (a scratch directory) and $app_command (the program, with Wine's loader in front
# for tavrin.exe); start_app fills $app_pid, wait_main $main.
# shellcheck disable=SC2034 # the titles are the scripts' to use
# shellcheck disable=SC2016 # poll's conditions are expanded when it evaluates them

main_title="Tavrin 1.0"
about_title="About Tavrin 1.0"
bmt_title="BMT"
bell_title="Bell"
# The error boxes are captioned with the application's title.
box_title="Tavrin"
app_log=${app_log:-$work/app.log}
app_pid=""
opener_bin=""

# --- The menu --------------------------------------------------------------------------------------------

# "Digital", "Digital & Analog", "About", "Time Option BMT" and "Bell" in the first column, "Quit" heading a
# second one to the right.
menu_keys() { # menu_keys ITEM -> the keys that choose ITEM in the open menu
    case $1 in
    "Digital") echo Down Return ;;
    "Digital & Analog") echo Down Down Return ;;
    "About") echo Down Down Down Return ;;
    "Time Option BMT") echo Down Down Down Down Return ;;
    "Bell") echo Down Down Down Down Down Return ;;
    "Quit") echo Down Right Return ;;
    *) fail "the menu has no item '$1'" ;;
    esac
}

# X's class of the program's windows, which its popup menu shares.
app_class() {
    # shellcheck disable=SC2154 # the sourcing script sets app_command
    basename "${app_command[${#app_command[@]} - 1]}"
}

open_menu() { # open_menu -> id of the menu a right click on the clock opened
    # shellcheck disable=SC2046 # the point is two numbers
    popup_menu "$main" $(design_point main face) "$(app_class)"
}

# The pointer stays where the click was: under XWayland, a pointer parked between two menus made the next
# one choose the item below the one asked for. The scripts that read the screen or take pictures park it
# themselves, where no hint covers what they look at.
menu() { # menu ITEM: a right click on the clock, then ITEM in its menu
    local item
    item=$(menu_keys "$1")
    open_menu >/dev/null
    # shellcheck disable=SC2086 # the keys are meant to split
    keys $item
}

menu_by_key() { # menu_by_key KEY ITEM: the menu opened from the keyboard (Menu, shift+F10), then ITEM
    local item
    item=$(menu_keys "$2")
    focus_window "$main"
    keyboard_menu "$main" "$1" "$(app_class)"
    # shellcheck disable=SC2086 # the keys are meant to split
    keys $item
}

# --- The windows' designs ----------------------------------------------------------------------------------

# Client pixels at 100 % (About: the width outside, frame included, as designed). A window grown for a
# wider font or a larger scale is met at the same share of its width (click_design): the layout grows
# alike in both directions, a platform's frame does not.
design_width() { # design_width WINDOW
    case $1 in
    main) echo 122 ;;
    bmt) echo 144 ;;
    bell) echo 273 ;;
    about) echo 457 ;;
    *) fail "no design of '$1'" ;;
    esac
}

design_point() { # design_point WINDOW PART -> "X Y", a point inside PART at 100 %
    case $1.$2 in
    main.face) echo 60 40 ;; # the clock's lines, where a right click opens the menu
    bell.time) echo 60 50 ;; # the clock time field
    bell.on) echo 157 46 ;; # "on" of the bell's pair
    bell.file) echo 60 154 ;; # the file to open
    about.beat) echo 240 34 ;; # the links, each near its start, and the sponsor's logo
    about.mail) echo 245 74 ;;
    about.homepage) echo 145 94 ;;
    about.sponsor) echo 272 150 ;;
    about.logo) echo 220 130 ;;
    *) fail "no point '$2' in the design of '$1'" ;;
    esac
}

click_design() { # click_design ID WINDOW PART: a click on PART of that window, as it is shown now
    local w design point
    read -r _ _ w _ <<<"$(client_rect "$1")"
    design=$(design_width "$2")
    read -r -a point <<<"$(design_point "$2" "$3")"
    click_client "$1" $((point[0] * w / design)) $((point[1] * w / design))
}

# --- Starting and ending -----------------------------------------------------------------------------------

# The clock library (libfaketime) is preloaded directly rather than through the faketime wrapper: the
# wrapper keeps the program as a child of its own (a kill stops only the wrapper) and leaves its
# semaphores behind when killed.
find_libfaketime() { # sets $libfaketime, the one of this machine's own word size, or skips
    local candidate
    libfaketime=""
    for candidate in "/usr/lib/$(uname -m)-linux-gnu/faketime/libfaketime.so.1" /usr/lib/faketime/libfaketime.so.1; do
        [ -e "$candidate" ] && { libfaketime=$candidate; break; }
    done
    [ -n "$libfaketime" ] || { echo "SKIP: libfaketime missing"; exit 77; }
}

# The program at INSTANT of a fake clock that then runs on: in the C locale and UTC, on the session's
# platform, with the recording opener first on its PATH once there is one; VAR=VALUE pairs change any of
# that. The clock is the program's alone (the wineserver and Wine's desktop keep the real one) and its
# monotonic clock stays real, so its timers run as usual. Its output goes to $app_log.
start_app() { # start_app "YYYY-MM-DD hh:mm:ss" [VAR=VALUE...]: sets $app_pid
    local instant=$1
    shift
    [ -n "${libfaketime:-}" ] || fail "no fake clock library (find_libfaketime)"
    start_fake=$(date -u -d "$instant" +%s)
    start_real=$(date +%s%N)
    # shellcheck disable=SC2154 # the session sets session_env
    env LC_ALL=C LANG=C TZ=UTC ${opener_bin:+PATH="$opener_bin:$PATH"} "${session_env[@]}" "$@" \
        LD_PRELOAD="$libfaketime" FAKETIME="@$instant" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        "${app_command[@]}" >"$app_log" 2>&1 </dev/null &
    app_pid=$!
}

wait_main() { # wait_main: sets $main to the clock's window once it shows
    main=$(wait_window "$main_title")
}

fake_now() { # fake_now -> the program's clock in whole seconds since the epoch, give or take its start-up
    echo $((start_fake + ($(date +%s%N) - start_real) / 1000000000))
}

stop_app() {
    if [ -n "$app_pid" ]; then
        # A stopped program only ends once it goes on.
        kill -CONT "$app_pid" 2>/dev/null || true
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    app_pid=""
}

wait_exit() { # wait_exit WHAT: the program ends, with status 0, soon after WHAT
    local status=0
    poll 10 '! kill -0 "$app_pid" 2>/dev/null' || fail "$1 did not end the program"
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "exit status $status after $1"
}

# --- What the program opens --------------------------------------------------------------------------------

# An xdg-open that records instead: each launch a folder in $work/opened, named by its time, holding argc
# and each argument byte for byte (arg1, arg2...), then "done".
record_opener() { # sets $opener_bin, which start_app puts first on the program's PATH
    opener_bin=$work/opener
    mkdir -p "$opener_bin" "$work/opened"
    cat >"$opener_bin/xdg-open" <<REC
#!/bin/sh
d=\$(mktemp -d "$work/opened/launch.\$(date +%s%N).XXXX")
i=0
for a in "\$@"; do
    i=\$((i + 1))
    printf '%s' "\$a" >"\$d/arg\$i"
done
echo "\$#" >"\$d/argc"
: >"\$d/done"
REC
    chmod +x "$opener_bin/xdg-open"
}

launches() { # launches -> the folder of each finished launch, oldest first
    local launch
    for launch in "$work"/opened/launch.*; do
        [ -e "$launch/done" ] && echo "$launch"
    done
    return 0
}

opened() { # opened -> what was opened, one launch a line, its arguments in brackets
    local launch arg
    while read -r launch; do
        for arg in $(seq "$(cat "$launch/argc")"); do printf '[%s]' "$(cat "$launch/arg$arg")"; done
        echo
    done < <(launches)
}

wait_opened() { # wait_opened TEXT: a launch with TEXT as its one argument
    # shellcheck disable=SC2034 # the condition reads it
    local text=$1
    poll 15 'opened | grep -qxF -- "[$text]"' || fail "the opener was not called with '$1' (got: $(opened))"
}
