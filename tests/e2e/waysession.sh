# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The Wayland session of the end-to-end test and its screenshots (sourced; bash): a private headless sway,
# a pointer and a keyboard for it, and the compositor's view of the program's windows. It gives the app
# harness (app.sh) what xsession.sh gives it on X11; a window's id here is its title. The sourcing
# script sets $work (a scratch directory) and calls stop_wayland from its exit trap.
# sway refuses to run as root; as root it runs as the unprivileged user $TAVRIN_TEST_USER (default
# tavrin-test, made by `make test`), the program itself as the caller.
# shellcheck source=tests/e2e/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# What a program started on this session gets on top of its environment: Qt's own Wayland platform.
# shellcheck disable=SC2034 # read by app.sh
session_env=(QT_QPA_PLATFORM=wayland)

way_runtime=""
sway_pid=""
pointer_pid=""
keyboard_pid=""

require_wayland() { # require_wayland POINTER: skip (77) unless everything is there
    local tool
    [ -n "$1" ] && [ -x "$1" ] || { echo "SKIP: the virtual-pointer client was not built (Debian: libwayland-dev)"; exit 77; }
    for tool in sway swaymsg wtype grim jq; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (Debian: $tool)"; exit 77; }
    done
    if [ "$(id -u)" = 0 ] && ! id "${TAVRIN_TEST_USER:-tavrin-test}" >/dev/null 2>&1; then
        echo "SKIP: no unprivileged user '${TAVRIN_TEST_USER:-tavrin-test}' to run sway (make test makes it)"
        exit 77
    fi
}

# Starts sway on a 1024 x 768 headless output with XWayland on call; exports WAYLAND_DISPLAY and
# SWAYSOCK, and a runtime directory of the caller's own for the programs it starts.
start_sway() {
    local user=${TAVRIN_TEST_USER:-tavrin-test} as_user=()
    [ "$(id -u)" = 0 ] && as_user=(runuser -u "$user" --)
    # The runtime directory belongs to whoever runs the compositor; clients reach its socket by the full path.
    way_runtime=$(mktemp -d /tmp/tavrin-sway.XXXXXX)
    [ ${#as_user[@]} = 0 ] || chown "$user" "$way_runtime"
    chmod 700 "$way_runtime"
    cat >"$way_runtime/config" <<'CONFIG'
output HEADLESS-1 resolution 1024x768 position 0 0
xwayland enable
CONFIG
    chmod 644 "$way_runtime/config"
    "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$way_runtime" XDG_RUNTIME_DIR="$way_runtime" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$way_runtime/config" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    for _ in $(seq 100); do
        compgen -G "$way_runtime/sway-ipc.*.sock" >/dev/null && compgen -G "$way_runtime/wayland-?" >/dev/null && break
        kill -0 "$sway_pid" 2>/dev/null || break
        sleep 0.1
    done
    SWAYSOCK=$(compgen -G "$way_runtime/sway-ipc.*.sock") && WAYLAND_DISPLAY=$(compgen -G "$way_runtime/wayland-?") ||
        fail "sway did not start: $(cat "$work/sway.log")"
    export SWAYSOCK WAYLAND_DISPLAY
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    unset DISPLAY
}

# The X display sway's XWayland serves, open to the caller's X clients: it admits only the compositor's
# user of its own.
xwayland_display() {
    rm -f "$way_runtime/display"
    swaymsg exec "xhost +si:localuser:$(id -un) >/dev/null && printf %s \"\$DISPLAY\" >\"\$XDG_RUNTIME_DIR/display\"" >/dev/null
    for _ in $(seq 100); do
        [ -s "$way_runtime/display" ] && { cat "$way_runtime/display"; return 0; }
        sleep 0.1
    done
    fail "sway named no X display"
}

stop_wayland() {
    [ -z "$keyboard_pid" ] || kill "$keyboard_pid" 2>/dev/null || true
    [ -z "$pointer_pid" ] || kill "$pointer_pid" 2>/dev/null || true
    if [ -n "$sway_pid" ]; then
        # sway may be gone before it answers.
        swaymsg exit >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            kill -0 "$sway_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$sway_pid" 2>/dev/null || true
        wait "$sway_pid" 2>/dev/null || true
    fi
    [ -z "$way_runtime" ] || rm -rf "$way_runtime"
}

# A pointer and a keyboard for the whole session. The keyboard only has to be there: a seat whose one
# keyboard comes and goes with each wtype makes the toolkit close an open menu.
start_input() { # start_input POINTER
    coproc POINTER { exec "$1" 1024 768 2>"$work/pointer.log"; }
    pointer_pid=$POINTER_PID
    local reply=""
    read -r -t 10 reply <&"${POINTER[0]}" && [ "$reply" = ready ] || fail "no virtual pointer: $(cat "$work/pointer.log")"
    wtype -s 3600000 &
    keyboard_pid=$!
}

pointer_do() { # pointer_do COMMAND...: back once the compositor has handled it
    local reply=""
    echo "$*" >&"${POINTER[1]}"
    read -r -t 10 reply <&"${POINTER[0]}" && [ "$reply" = ok ] || fail "pointer: '$*' got '$reply'"
}

click() { # click X Y [BUTTON]: on the screen
    pointer_do move "$1" "$2"
    pointer_do press "${3:-1}"
    pointer_do release "${3:-1}"
}

keys() { # keys KEY...: xkb key names, with modifiers as in shift+F10
    local args=() key modifiers modifier
    for key in "$@"; do
        modifiers=()
        while [[ $key == *+* ]]; do
            modifiers+=("${key%%+*}")
            key=${key#*+}
        done
        for modifier in "${modifiers[@]}"; do args+=(-M "$modifier"); done
        args+=(-k "$key")
        for modifier in "${modifiers[@]}"; do args+=(-m "$modifier"); done
    done
    wtype "${args[@]}"
}

node() { # node TITLE -> the compositor's record of the program's window of that title, or nothing
    swaymsg -t get_tree | jq -c --arg name "$1" --argjson pid "${app_pid:-0}" \
        'first(recurse(.nodes[]?, .floating_nodes[]?) | select(.name == $name and .pid == $pid)) // empty'
}

wait_node() { # wait_node TITLE CONDITION: until the window is there and the jq condition holds for it
    local record=""
    for _ in $(seq 100); do
        record=$(node "$1")
        [ -n "$record" ] && [ "$(jq -r "$2" <<<"$record")" = true ] && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended, waiting for '$1' ($2)"
        sleep 0.1
    done
    fail "'$1' never met $2: ${record:-no such window}"
}

client_rect() { # client_rect TITLE -> "X Y W H", the client area on the screen
    node "$1" | jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"'
}

click_client() { # click_client TITLE X Y [BUTTON]: at that point of the client area
    local x y
    read -r x y _ <<<"$(client_rect "$1")"
    click $((x + $2)) $((y + $3)) "${4:-1}"
}

wait_window() { # wait_window TITLE -> its id, the title, once the program shows it
    wait_node "$1" true
    echo "$1"
}

wait_gone() { # wait_gone TITLE
    local title=$1
    poll 10 '[ -z "$(node "$title")" ]' || fail "window '$title' is still shown"
}

focus_window() { # focus_window TITLE: raised and focused, as a click on a part of it that shows would
    swaymsg "[pid=$app_pid title=\"^$1\$\"] focus" >/dev/null
    wait_node "$1" '.focused'
}

# The compositor lists no popups: a menu is waited for on the screen, as a loaded machine may take longer
# than any guessed while. Its corner is where it was opened and its first item's text lies right of that
# point, clear of the pointer's arrow.
menu_shown_after() { # menu_shown_after TITLE X Y COMMAND...: runs COMMAND, back once a menu shows at X,Y of the client area
    local x y area
    read -r x y _ <<<"$(client_rect "$1")"
    area="$((x + $2 + 16)),$((y + $3 + 2)) 44x18"
    shift 3
    grim -t ppm -g "$area" "$work/menu-before.ppm"
    "$@"
    poll 10 '! grim -t ppm -g "$area" "$work/menu-now.ppm" || ! cmp -s "$work/menu-before.ppm" "$work/menu-now.ppm"' ||
        fail "no menu showed at $area"
}

# The pointer is there before the click: a move the program hears only once the menu shows would choose
# the item under it.
popup_menu() { # popup_menu TITLE X Y CLASS: a right click at that point of the client area, the menu then open
    local x y
    focus_window "$1"
    read -r x y _ <<<"$(client_rect "$1")"
    pointer_do move $((x + $2)) $((y + $3))
    sleep 0.3
    menu_shown_after "$1" "$2" "$3" right_click
}

# The menu a key opens has its corner at the middle of the window, where nothing in it has the focus.
keyboard_menu() { # keyboard_menu TITLE KEY CLASS: KEY pressed in the focused window, back once its menu shows
    local w h
    read -r _ _ w h <<<"$(client_rect "$1")"
    menu_shown_after "$1" $((w / 2)) $((h / 2)) keys "$2"
}

right_click() { # right_click: where the pointer is
    pointer_do press 3
    pointer_do release 3
}

park_pointer() { # park_pointer: the pointer in the screen's corner, where it covers nothing and opens no hint
    pointer_do move 1023 767
}
