#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tavrin.exe under Wine beside a bare Win32 label clock of our own (bench/bareclock_win32.cpp), both under
# one Wine server in one private X server: on-CPU time in three rounds (the median is judged) and resident
# memory of the two processes, their start-to-window times and the sizes of the two programs; and, from
# the main window's tick loop (bench/ownallocs.cpp), the allocations of our own code per steady tick.
# Appends a Markdown section to the report.
#
#   run-bench-wine.sh --tavrin EXE --bare EXE --probe XPROBE --arch i686|x86_64 [--ownallocs EXE]
#                     [--seconds N] [--starts N] [--prefix DIR] [--out FILE]
#
# --seconds is the length of each round. Wine's own service processes are shared by both programs and
# counted for neither. Skipped (exit 77) when Wine, Xvfb or a program is missing.
set -Eeuo pipefail
# Every stop says why: set -e alone ends the script without a word.
trap 'echo "FAIL: ${0##*/}: status $? at line $LINENO: $BASH_COMMAND" >&2' ERR

tavrin="" bare="" probe="" ownallocs="" arch=x86_64 seconds=${BENCH_SECONDS:-60} starts=3 prefix="" out=""
rounds=3
while [ $# -gt 0 ]; do
    case "$1" in
    --tavrin) tavrin=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    --ownallocs) ownallocs=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 --tavrin EXE --bare EXE --probe XPROBE --arch ARCH [--ownallocs EXE] [--seconds N] [--starts N] [--prefix DIR] [--out FILE]" >&2
       exit 2 ;;
    esac
done

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=tests/windows/winesession.sh
. "$(dirname "$0")/../tests/windows/winesession.sh"

work=$(mktemp -d)
xvfb_pid=""
declare -A pid=() win=()
cleanup() {
    for p in "${pid[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

prefix=${prefix:-$work/prefix}
# Wine takes only an absolute prefix.
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
wine_session "$arch" "$prefix"
for tool in Xvfb xdotool "$loader"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool missing"; exit 77; }
done
for program in "$tavrin" "$bare" "$probe"; do
    [ -n "$program" ] && [ -x "$program" ] || [ -f "$program" ] || { echo "SKIP: $program not built"; exit 77; }
done

start_xvfb 1024x768

# One prefix, kept between runs when given, with the session's settings (no polling for game controllers,
# which would wake every millisecond and drown both clocks); its wineserver stays up between the programs.
if [ ! -f "$prefix/system.reg" ]; then
    boot_prefix >/dev/null 2>&1
else
    wineserver -p60
fi
"$loader" cmd /c exit >/dev/null 2>&1 # the shared services are up before anything is measured

cp "$tavrin" "$work/tavrin.exe"
cp "$bare" "$work/bareclock.exe"
names=(tavrin bare)
declare -A exe=([tavrin]="$work/tavrin.exe" [bare]="$work/bareclock.exe")

launch() { # launch NAME: sets pid[NAME], win[NAME], launch_ms
    local line
    line=$("$probe" launch "$work/$1.log" -- "$loader" "${exe[$1]}") || { cat "$work/$1.log" >&2; exit 1; }
    read -r "pid[$1]" "win[$1]" launch_ms <<<"$line"
}

stop() { # stop NAME
    kill "${pid[$1]}" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "${pid[$1]}" 2>/dev/null || break
        sleep 0.05
    done
    unset "pid[$1]"
}

cpu_ns() { # cpu_ns PID -> nanoseconds on a CPU, all threads
    local sum=0 f ns rest
    for f in /proc/"$1"/task/*/schedstat; do
        read -r ns rest <"$f" 2>/dev/null && sum=$((sum + ns))
    done
    echo "$sum"
}

status_kb() { # status_kb PID FIELD -> kB
    awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}

# Start-up: interleaved rounds, the first (cold) one not counted.
declare -A samples=()
for round in $(seq 0 "$starts"); do
    for name in "${names[@]}"; do
        launch "$name"
        stop "$name"
        [ "$round" = 0 ] || samples[$name]="${samples[$name]:-} $launch_ms"
    done
done

# Side by side, never overlapping: a covered window draws less and would look cheaper.
x=10
for name in "${names[@]}"; do
    launch "$name"
    xdotool windowmove "${win[$name]}" "$x" 10
    x=$((x + 200))
done
sleep 3 # past start-up: icons, fonts and the first paints
# Rounds one after the other on the same two programs: on a shared machine one round can catch another
# program's burst, and a few milliseconds a minute tip the ratio.
declare -A cpu_min=() rss=() hwm=()
ratios=()
for round in $(seq "$rounds"); do
    declare -A cpu0=() cpu1=()
    for name in "${names[@]}"; do cpu0[$name]=$(cpu_ns "${pid[$name]}"); done
    sleep "$seconds"
    for name in "${names[@]}"; do
        cpu1[$name]=$(cpu_ns "${pid[$name]}")
        kill -0 "${pid[$name]}" 2>/dev/null || { echo "FAIL: $name ended during the run" >&2; exit 1; }
        cpu_min[$name.$round]=$(awk -v a="${cpu0[$name]}" -v b="${cpu1[$name]}" -v s="$seconds" \
            'BEGIN { printf "%.1f", (b - a) / 1e6 * 60 / s }')
    done
    ratios+=("$(ratio "${cpu_min[tavrin.$round]}" "${cpu_min[bare.$round]}")")
done
for name in "${names[@]}"; do
    rss[$name]=$(status_kb "${pid[$name]}" VmRSS)
    hwm[$name]=$(status_kb "${pid[$name]}" VmHWM)
done

row() { # row NAME LABEL
    local start rounds_cells="" round
    for round in $(seq "$rounds"); do
        rounds_cells="$rounds_cells ${cpu_min[$1.$round]} |"
    done
    # shellcheck disable=SC2086 # the sample list is meant to split
    start=$(median ${samples[$1]})
    printf '| %s |%s %.1f | %.1f | %s | %d |\n' "$2" "$rounds_cells" "$(awk -v k="${rss[$1]}" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="${hwm[$1]}" 'BEGIN { print k / 1024 }')" "$start" "$(($(stat -c %s "${exe[$1]}") / 1024))"
}
cpu_ratio=$(median "${ratios[@]}")
rss_ratio=$(ratio "${rss[tavrin]}" "${rss[bare]}")
for name in "${names[@]}"; do
    stop "$name"
done

# Our own code's allocations per steady tick, the main window painted at every tick.
own=n/a
if [ -n "$ownallocs" ] && [ -f "$ownallocs" ]; then
    cp "$ownallocs" "$work/ownallocs.exe"
    own=$("$loader" "$work/ownallocs.exe" --ticks 600 --warmup 60 2>/dev/null | tr -d '\r' |
        awk -F= '$1 == "own_new_per_tick" { print $2 }')
    own=${own:-n/a}
fi

report=$(
    echo "## tavrin.exe under Wine ($arch, $(wine --version 2>/dev/null || echo wine), ${seconds} s side by side)"
    echo
    head="| program |"
    rule="| --- |"
    for round in $(seq "$rounds"); do
        head="$head CPU ms/min, round $round |"
        rule="$rule ---: |"
    done
    echo "$head RSS MiB | peak RSS MiB | start→window ms | size KiB |"
    echo "$rule ---: | ---: | ---: | ---: |"
    row tavrin "tavrin.exe"
    row bare "bare Win32 clock"
    echo
    echo "CPU tavrin.exe ÷ bare in the rounds: ${ratios[*]}. Start→window: fork of the Wine loader to the window's"
    echo "MapNotify, median of $starts warm starts. Our own code's allocations: the program's operator new per"
    echo "steady tick of the main window, painted (bench/ownallocs.cpp, 600 ticks)."
    echo
    echo "| target | measured | limit | |"
    echo "| --- | ---: | ---: | --- |"
    echo "| CPU tavrin.exe ÷ bare Win32 clock, median of $rounds rounds | $cpu_ratio | 0.9 | $(verdict "$cpu_ratio" 0.9) |"
    echo "| RSS tavrin.exe ÷ bare Win32 clock | $rss_ratio | 1.1 | $(verdict "$rss_ratio" 1.1) |"
    echo "| allocations per steady tick in our own code, Win32 | $own | 0 | $(verdict "$own" 0) |"
)
echo "$report"
if [ -n "$out" ]; then
    printf '\n%s\n' "$report" >>"$out"
fi
