#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Side-by-side run of the clock against xclock and a bare Qt clock under one private X server, then
# the micro-benchmarks; writes one Markdown report and prints it.
#
#   run-bench.sh [--build DIR] [--seconds N] [--starts N] [--out FILE] [--quick]
#
#   --build    the CMake build folder (default: build)
#   --seconds  wall time of the side-by-side run (default: $BENCH_SECONDS or 60)
#   --starts   start-ups per program for the exec-to-mapped median (default: 3)
#   --out      the report (default: BUILD/bench.md)
#   --quick    short micro-benchmarks and tick counts: proves the pipeline, not the figures
#
# Without xclock (or with XCLOCK set empty) its columns read n/a; without Xvfb or the probe the run
# is skipped (exit 77).
set -Eeuo pipefail
# Every stop says why: set -e alone ends the script without a word.
trap 'echo "FAIL: ${0##*/}: status $? at line $LINENO: $BASH_COMMAND" >&2' ERR

build=build
seconds=${BENCH_SECONDS:-60}
starts=3
out=""
quick=0
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--seconds N] [--starts N] [--out FILE] [--quick]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
out=${out:-$build/bench.md}

tavrin=$build/tavrin
bare=$build/bench/tavrin_bareclock
probe=$build/bench/tavrin_xprobe
tickloop=$build/bench/tavrin_tickloop
bench_core=$build/bench/tavrin_bench_core
bench_tick=$build/bench/tavrin_bench_tick

for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
for binary in "$tavrin" "$bare" "$probe"; do
    [ -x "$binary" ] || { echo "SKIP: $binary not built"; exit 77; }
done
xclock=${XCLOCK-xclock}
have_xclock=0
[ -n "$xclock" ] && command -v "$xclock" >/dev/null && have_xclock=1

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/xsession.sh
. "$(dirname "$0")/../tests/e2e/xsession.sh"

work=$(mktemp -d)
# shellcheck source=tests/e2e/app.sh
. "$(dirname "$0")/../tests/e2e/app.sh"
app_command=("$tavrin")
xvfb_pid=""
launch_ms=""
declare -A pid=() win=()
cleanup() {
    for p in "${pid[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- arithmetic and formatting (bash has integers only) ---

calc() { # calc FORMAT EXPR... -> printf'd result of an awk expression, n/a if any operand is n/a
    local format=$1
    shift
    case " $* " in *n/a*) echo n/a; return ;; esac
    awk "BEGIN { printf \"$format\", $* }"
}

# --- the X server and the programs ---

start_xvfb 1280x1024
# The same fixed surroundings for every program; nothing here favours one of them.
export LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

names=(tavrin tavrin_analog xclock_digital xclock_analog bare)
declare -A title=(
    [tavrin]="tavrin Digital"
    [tavrin_analog]="tavrin Digital && Analog"
    [xclock_digital]="xclock -digital -update 1"
    [xclock_analog]="xclock -update 1"
    [bare]="bare Qt clock"
)
command_of() { # command_of NAME -> the command line, one word a line
    case "$1" in
    tavrin | tavrin_analog) echo "$tavrin" ;;
    xclock_digital) printf '%s\n' "$xclock" -digital -update 1 ;;
    xclock_analog) printf '%s\n' "$xclock" -update 1 ;;
    bare) echo "$bare" ;;
    esac
}
runnable() { # runnable NAME
    case "$1" in xclock_*) [ "$have_xclock" = 1 ] ;; *) true ;; esac
}

launch() { # launch NAME -> sets pid[NAME], win[NAME] and launch_ms (fork to mapped)
    local name=$1 line
    mapfile -t argv < <(command_of "$name")
    line=$("$probe" launch "$work/$name.log" -- "${argv[@]}") || fail "$name did not start: $(cat "$work/$name.log")"
    read -r pid["$name"] win["$name"] launch_ms <<<"$line"
}

stop() { # stop NAME: ends the program and waits until it is gone (or a zombie nobody here can reap)
    local p=${pid[$1]:-} state
    [ -n "$p" ] || return 0
    kill "$p" 2>/dev/null || true
    for _ in $(seq 200); do
        state=$(awk '{ print $3 }' "/proc/$p/stat" 2>/dev/null || true)
        [ -z "$state" ] || [ "$state" = Z ] && break
        sleep 0.01
    done
    unset "pid[$1]"
}

cpu_ns() { # cpu_ns PID -> nanoseconds on a CPU, all threads (the first field of each schedstat)
    local sum=0 f ns rest
    for f in /proc/"$1"/task/*/schedstat; do
        read -r ns rest <"$f" 2>/dev/null && sum=$((sum + ns))
    done
    echo "$sum"
}

wakeups() { # wakeups PID -> context switches so far, all threads: each is the process waking or being put aside
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

status_kb() { # status_kb PID FIELD -> kB
    awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}

size_of() { # size_of WINDOW -> "W H"
    local w h
    read -r _ _ w h <<<"$(geometry "$1")"
    echo "$w $h"
}

# --- start-up: exec to mapped, median of interleaved rounds; the first, cold round is not counted ---

declare -A startup=()
declare -A samples=()
for round in $(seq 0 "$starts"); do
    for name in "${names[@]}"; do
        [ "$name" = tavrin_analog ] && continue # the same program; it starts in Digital mode
        runnable "$name" || continue
        launch "$name"
        stop "$name"
        [ "$round" = 0 ] && continue
        samples[$name]="${samples[$name]:-} $launch_ms"
    done
done
for name in "${names[@]}"; do
    # shellcheck disable=SC2086 # word splitting of the sample list is wanted
    startup[$name]=$(runnable "$name" && [ -n "${samples[$name]:-}" ] && median ${samples[$name]} || echo n/a)
done
startup[tavrin_analog]=${startup[tavrin]}

# --- side by side ---

x=10
for name in "${names[@]}"; do
    runnable "$name" || continue
    launch "$name"
    # Side by side, never overlapping: a covered window draws less and would look cheaper.
    xdotool windowmove "${win[$name]}" "$x" 10
    read -r w _ < <(size_of "${win[$name]}")
    x=$((x + w + 20))
done

# The second clock goes to "Digital && Analog" through its menu, as a person would switch it. Without a
# window manager no frame is known, so 208 outside less the design's 27-pixel frame is its client height.
main=${win[tavrin_analog]}
menu "Digital & Analog"
# shellcheck disable=SC2016 # poll expands the condition
poll 5 '[ "$(size_of "$main")" = "122 181" ]' || fail "the second clock did not switch to the dial"
# The pointer parks away from every window, so no hint pops up during the run.
park_pointer
sleep 1

running=()
for name in "${names[@]}"; do
    runnable "$name" && running+=("$name")
done
declare -A cpu0=() cpu1=() wake0=() wake1=()
watched=()
for name in "${running[@]}"; do
    watched+=("${win[$name]}")
done
"$probe" damage "$seconds" "${watched[@]}" >"$work/damage" 2>"$work/damage.err" &
damage_pid=$!
begin=$(date +%s%N)
for name in "${running[@]}"; do
    cpu0[$name]=$(cpu_ns "${pid[$name]}")
    wake0[$name]=$(wakeups "${pid[$name]}")
done
xvfb0=$(cpu_ns "$xvfb_pid")
sleep "$seconds"
for name in "${running[@]}"; do
    cpu1[$name]=$(cpu_ns "${pid[$name]}")
    wake1[$name]=$(wakeups "${pid[$name]}")
done
xvfb1=$(cpu_ns "$xvfb_pid")
end=$(date +%s%N)
wall_ms=$(((end - begin) / 1000000))
wait "$damage_pid" || true

declare -A cpu=() cpu_min=() rss=() hwm=() repaints=() kpx=() wake=()
for name in "${names[@]}"; do
    if ! runnable "$name"; then
        cpu[$name]=n/a cpu_min[$name]=n/a rss[$name]=n/a hwm[$name]=n/a repaints[$name]=n/a kpx[$name]=n/a
        wake[$name]=n/a
        continue
    fi
    [ -e "/proc/${pid[$name]}" ] || fail "$name ended during the run: $(cat "$work/$name.log")"
    used=$((cpu1[$name] - cpu0[$name]))
    cpu[$name]=$(calc "%.1f" "$used / 1e6")
    cpu_min[$name]=$(calc "%.1f" "$used / 1e6 * 60000 / $wall_ms")
    wake[$name]=$(calc "%.0f" "(${wake1[$name]} - ${wake0[$name]}) * 60000 / $wall_ms")
    rss[$name]=$(calc "%.1f" "$(status_kb "${pid[$name]}" VmRSS) / 1024")
    hwm[$name]=$(calc "%.1f" "$(status_kb "${pid[$name]}" VmHWM) / 1024")
    read -r _ n _ px < <(awk -v w="${win[$name]}" '$1 == w' "$work/damage") || true
    if [ -n "${n:-}" ]; then
        repaints[$name]=$(calc "%.1f" "$n * 60000 / $wall_ms")
        kpx[$name]=$(calc "%.1f" "$px / 1000 * 60000 / $wall_ms")
    else
        repaints[$name]=n/a kpx[$name]=n/a
    fi
    n="" px=""
done
xvfb_cpu_min=$(calc "%.1f" "($xvfb1 - $xvfb0) / 1e6 * 60000 / $wall_ms")
for name in "${running[@]}"; do
    stop "$name"
done

# --- micro-benchmarks ---

if [ "$quick" = 1 ]; then
    gbench=(--benchmark_min_time=0.01)
    audit_ticks=600 cg_ticks=20
else
    gbench=(--benchmark_min_time=0.5 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
    audit_ticks=3600 cg_ticks=200
fi
export QT_QPA_PLATFORM=offscreen
declare -A micro=()
gbench_run() { # gbench_run BINARY -> "name cpu_ns new malloc paints" lines, medians where repeated
    "$1" "${gbench[@]}" --benchmark_format=json 2>"$work/gbench.err" | awk '
        /"name":/ { gsub(/[",]/, "", $2); name = $2; cpu = nw = ml = pt = "n/a" }
        /"run_type": "aggregate"/ { agg = 1 }
        /"cpu_time":/ { gsub(/,/, "", $2); cpu = $2 }
        /"time_unit":/ { gsub(/[",]/, "", $2); unit = $2 }
        /"new\/(op|tick)":/ { gsub(/,/, "", $2); nw = $2 }
        /"malloc\/(op|tick)":/ { gsub(/,/, "", $2); ml = $2 }
        /"paints\/tick":/ { gsub(/,/, "", $2); pt = $2 }
        /^    }/ {
            if (name == "") next
            scale = unit == "us" ? 1e3 : unit == "ms" ? 1e6 : 1
            if (cpu != "n/a") cpu *= scale
            if (name !~ /_(mean|stddev|cv)$/) { sub(/_median$/, "", name); print name, cpu, nw, ml, pt }
            name = ""
        }'
}
for binary in "$bench_core" "$bench_tick"; do
    [ -x "$binary" ] || continue
    while read -r name ns nw ml pt; do
        micro[$name]="$ns $nw $ml $pt"
    done < <(gbench_run "$binary")
done
micro_field() { # micro_field BENCHMARK INDEX FORMAT -> field 1 ns, 2 new, 3 malloc, 4 paints
    local value
    value=$(echo "${micro[$1]:-n/a n/a n/a n/a}" | awk -v i="$2" '{ print $i }')
    calc "$3" "$value"
}

declare -A audit=()
if [ -x "$tickloop" ]; then
    for mode in digital analog; do
        flag=""
        [ "$mode" = analog ] && flag=--analog
        # shellcheck disable=SC2086 # an empty flag must vanish
        while IFS='=' read -r key value; do
            audit[$mode.$key]=$value
        done < <("$tickloop" --ticks "$audit_ticks" --paint $flag 2>/dev/null)
    done
fi
audit_of() { echo "${audit[$1]:-n/a}"; }
others_of() { # others_of MODE -> paints per minute of every widget but the window, the labels and the dial
    local total named=0 key
    total=$(audit_of "$1.paints_per_min")
    [ "$total" = n/a ] && { echo n/a; return; }
    for key in Form1 Label1 Label2 Label3 Gauge1; do
        named=$(awk -v a="$named" -v b="$(audit_of "$1.paints_per_min.$key")" 'BEGIN { print a + b }')
    done
    # Rounded per widget, so the difference can come out a hair below zero.
    awk -v t="$total" -v n="$named" 'BEGIN { v = t - n; printf "%.2f", v < 0.005 ? 0 : v }'
}

declare -A ir=()
callgrind_ir() { # callgrind_ir ARGS... -> instructions per measured tick
    local file=$work/callgrind.out
    valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect=TavrinMeasuredTick \
        "$tickloop" --ticks "$cg_ticks" --warmup 20 "$@" >/dev/null 2>"$work/callgrind.err" || { echo n/a; return; }
    awk -v n="$cg_ticks" '/^(summary|totals):/ { printf "%.0f", $2 / n; exit }' "$file"
}
if [ -x "$tickloop" ] && command -v valgrind >/dev/null; then
    ir[tick]=$(callgrind_ir)
    ir[paint]=$(callgrind_ir --paint)
else
    ir[tick]=n/a ir[paint]=n/a
fi

# --- report ---

{
    echo "## Side by side: ${wall_ms} ms wall, one Xvfb, $(nproc) cores"
    echo
    echo "| program | CPU ms/min | CPU ms | RSS MiB | peak RSS MiB | exec→mapped ms | repaints/min |" \
        "damaged kpx/min | wakeups/min |"
    echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
    for name in "${names[@]}"; do
        echo "| ${title[$name]} | ${cpu_min[$name]} | ${cpu[$name]} | ${rss[$name]} | ${hwm[$name]} |" \
            "${startup[$name]} | ${repaints[$name]} | ${kpx[$name]} | ${wake[$name]} |"
    done
    for mine in tavrin tavrin_analog; do
        for other in xclock_digital bare; do
            row="| ${title[$mine]} ÷ ${title[$other]} |"
            for metric in cpu_min cpu rss hwm startup repaints kpx wake; do
                declare -n table=$metric
                row="$row $(ratio "${table[$mine]}" "${table[$other]}") |"
                unset -n table
            done
            echo "$row"
        done
    done
    echo
    echo "Xvfb itself: ${xvfb_cpu_min} CPU ms/min for all clients together. CPU from /proc/PID/task/*/schedstat;"
    echo "exec→mapped: fork to MapNotify, median of ${starts} warm starts; repaints: X damage bursts 100 ms apart."
    echo
    echo "## Micro-benchmarks (offscreen)"
    echo
    echo "| what | ns | new | malloc | paints |"
    echo "| --- | ---: | ---: | ---: | ---: |"
    for name in BM_ComputeInternetTime/bmtOffset:0 BM_ComputeInternetTime/bmtOffset:1 BM_FormatTimes/hourClock:24 \
        BM_FormatTimes/hourClock:12 BM_Timer1Timer/analog:0 BM_Timer1Timer/analog:1 BM_TickAndRepaint/analog:0 \
        BM_TickAndRepaint/analog:1; do
        [ -n "${micro[$name]:-}" ] || continue
        echo "| $name | $(micro_field "$name" 1 %.1f) | $(micro_field "$name" 2 %.2f) |" \
            "$(micro_field "$name" 3 %.2f) | $(micro_field "$name" 4 %.3f) |"
    done
    echo
    echo "new/malloc: heap allocations per call or tick; paints: paint events per tick, all widgets."
    echo "Callgrind, one steady tick: ${ir[tick]} instructions in Timer1Timer," \
        "${ir[paint]} with the repaints it causes."
    echo
    echo "Paint audit, ${audit_ticks} simulated seconds (paint events per minute):"
    echo
    echo "| mode | window | Label1 | Label2 | Label3 | Gauge1 | others | not asked for |"
    echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
    for mode in digital analog; do
        others=$(others_of "$mode")
        echo "| $mode | $(audit_of "$mode.paints_per_min.Form1") | $(audit_of "$mode.paints_per_min.Label1") |" \
            "$(audit_of "$mode.paints_per_min.Label2") | $(audit_of "$mode.paints_per_min.Label3") |" \
            "$(audit_of "$mode.paints_per_min.Gauge1") | $others | $(audit_of "$mode.unexpected_paints") |"
    done
    echo
    echo "## Targets"
    echo
    echo "| target | measured | limit | |"
    echo "| --- | ---: | ---: | --- |"
    for mine in tavrin tavrin_analog; do
        r=$(ratio "${cpu_min[$mine]}" "${cpu_min[bare]}")
        echo "| CPU ${title[$mine]} ÷ bare Qt | $r | 1.0 | $(verdict "$r" 1.0) |"
        r=$(ratio "${cpu_min[$mine]}" "${cpu_min[xclock_digital]}")
        echo "| CPU ${title[$mine]} ÷ xclock -digital | $r | 2.0 | $(verdict "$r" 2.0) |"
        r=$(ratio "${rss[$mine]}" "${rss[bare]}")
        echo "| RSS ${title[$mine]} ÷ bare Qt | $r | 1.1 | $(verdict "$r" 1.1) |"
    done
    r=$(ratio "${startup[tavrin]}" "${startup[bare]}")
    echo "| exec→mapped tavrin ÷ bare Qt | $r | 1.2 | $(verdict "$r" 1.2) |"
    v=$(micro_field BM_ComputeInternetTime/bmtOffset:0 1 %.1f)
    echo "| ComputeInternetTime ns/call | $v | 50 | $(verdict "$v" 50) |"
    v=$(micro_field BM_Timer1Timer/analog:0 3 %.2f)
    echo "| heap allocations per steady tick (malloc, new included) | $v | 0 | $(verdict "$v" 0) |"
    v=$(calc "%d" "$(audit_of digital.unexpected_paints) + $(audit_of analog.unexpected_paints)")
    echo "| paints no change asked for | $v | 0 | $(verdict "$v" 0) |"
} >"$out"
cat "$out"
