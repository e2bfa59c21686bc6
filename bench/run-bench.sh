#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The clock measured where it runs, on an X server: both display modes side by side with xclock and a
# bare Qt clock under one private Xvfb (CPU, memory, main-thread allocations, repaints), then the steady
# tick of the same windows and of the bare clock, shown and painted on that server, tick by tick
# (allocations, and instructions by callgrind), then the micro-benchmarks of a window never shown
# (offscreen). Writes one Markdown report and prints it.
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
preload=$build/bench/libtavrin_allocpreload.so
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
bus_pid="" launcher_pid="" listener_pid=""
cleanup() {
    for p in "${pid[@]}" $listener_pid $launcher_pid $bus_pid; do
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
# No desktop's session bus: a screen reader listening there would be measured too.
unset DBUS_SESSION_BUS_ADDRESS QT_ACCESSIBILITY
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

launch() { # launch NAME [counted] -> sets pid[NAME], win[NAME] and launch_ms (fork to mapped)
    local name=$1 line counting=()
    mapfile -t argv < <(command_of "$name")
    # Counted: the allocation counter preloaded, keeping its counts in a file this script reads.
    if [ "${2:-}" = counted ] && [ -f "$preload" ]; then
        counting=(env LD_PRELOAD="$preload" TAVRIN_ALLOC_COUNTS="$work/$name.counts")
    fi
    line=$("$probe" launch "$work/$name.log" -- "${counting[@]}" "${argv[@]}") ||
        fail "$name did not start: $(cat "$work/$name.log")"
    read -r pid["$name"] win["$name"] launch_ms <<<"$line"
}

main_allocations() { # main_allocations NAME -> the main thread's allocations so far (see bench/alloccounter.h)
    [ -s "$work/$1.counts" ] || { echo n/a; return; }
    od -An -t u8 -j 8 -N 8 "$work/$1.counts" | tr -d ' '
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
    launch "$name" counted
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
declare -A cpu0=() cpu1=() wake0=() wake1=() alloc0=() alloc1=()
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
    alloc0[$name]=$(main_allocations "$name")
done
xvfb0=$(cpu_ns "$xvfb_pid")
sleep "$seconds"
for name in "${running[@]}"; do
    cpu1[$name]=$(cpu_ns "${pid[$name]}")
    wake1[$name]=$(wakeups "${pid[$name]}")
    alloc1[$name]=$(main_allocations "$name")
done
xvfb1=$(cpu_ns "$xvfb_pid")
end=$(date +%s%N)
wall_ms=$(((end - begin) / 1000000))
wait "$damage_pid" || true

declare -A cpu=() cpu_min=() rss=() hwm=() repaints=() kpx=() rects=() wake=() allocs=()
for name in "${names[@]}"; do
    if ! runnable "$name"; then
        cpu[$name]=n/a cpu_min[$name]=n/a rss[$name]=n/a hwm[$name]=n/a repaints[$name]=n/a kpx[$name]=n/a
        rects[$name]=n/a wake[$name]=n/a allocs[$name]=n/a
        continue
    fi
    [ -e "/proc/${pid[$name]}" ] || fail "$name ended during the run: $(cat "$work/$name.log")"
    used=$((cpu1[$name] - cpu0[$name]))
    cpu[$name]=$(calc "%.1f" "$used / 1e6")
    cpu_min[$name]=$(calc "%.1f" "$used / 1e6 * 60000 / $wall_ms")
    wake[$name]=$(calc "%.0f" "(${wake1[$name]} - ${wake0[$name]}) * 60000 / $wall_ms")
    # Each clock ticks once a second: allocations per second of the run are allocations per tick.
    allocs[$name]=$(calc "%.2f" "(${alloc1[$name]} - ${alloc0[$name]}) * 1000 / $wall_ms")
    rss[$name]=$(calc "%.1f" "$(status_kb "${pid[$name]}" VmRSS) / 1024")
    hwm[$name]=$(calc "%.1f" "$(status_kb "${pid[$name]}" VmHWM) / 1024")
    read -r _ n r px < <(awk -v w="${win[$name]}" '$1 == w' "$work/damage") || true
    if [ -n "${n:-}" ]; then
        repaints[$name]=$(calc "%.1f" "$n * 60000 / $wall_ms")
        kpx[$name]=$(calc "%.1f" "$px / 1000 * 60000 / $wall_ms")
        rects[$name]=$(calc "%.2f" "$r / ($n > 0 ? $n : 1)")
    else
        repaints[$name]=n/a kpx[$name]=n/a rects[$name]=n/a
    fi
    n="" r="" px=""
done
xvfb_cpu_min=$(calc "%.1f" "($xvfb1 - $xvfb0) / 1e6 * 60000 / $wall_ms")
for name in "${running[@]}"; do
    stop "$name"
done

# --- the steady tick on the X path: every tick painted and flushed to this server ---

if [ "$quick" = 1 ]; then
    rig_ticks=120 cg_ticks=20
else
    rig_ticks=1200 cg_ticks=300
fi
rigs=(tavrin tavrin_analog bare)
declare -A rig_flag=([tavrin]="" [tavrin_analog]=--analog [bare]=--bare)
declare -A rig=()
rig_run() { # rig_run NAME ARGS... -> key=value lines of the tick loop on this server
    # shellcheck disable=SC2086 # an empty flag must vanish
    QT_QPA_PLATFORM=xcb "$tickloop" --paint ${rig_flag[$1]} "${@:2}" 2>"$work/rig.err"
}
callgrind_ir() { # callgrind_ir ARGS... -> instructions per measured tick, n/a when it cannot be had
    local file=$work/callgrind.out
    rm -f "$file"
    command -v valgrind >/dev/null || { echo n/a; return; }
    QT_QPA_PLATFORM=${platform:-xcb} valgrind --tool=callgrind --callgrind-out-file="$file" \
        --toggle-collect=TavrinMeasuredTick "$tickloop" --ticks "$cg_ticks" --warmup 60 "$@" \
        >/dev/null 2>"$work/callgrind.err" || { echo n/a; return; }
    awk -v n="$cg_ticks" '/^(summary|totals):/ { printf "%.0f", $2 / n; exit }' "$file"
}
for name in "${rigs[@]}"; do
    if [ ! -x "$tickloop" ]; then
        rig[$name.main_malloc_per_tick]=n/a rig[$name.ir]=n/a
        continue
    fi
    own=()
    [ "$name" = bare ] || own=(--own)
    while IFS='=' read -r key value; do
        rig[$name.$key]=$value
    done < <(rig_run "$name" --ticks "$rig_ticks" --warmup 60 "${own[@]}")
    # shellcheck disable=SC2086 # an empty flag must vanish
    rig[$name.ir]=$(callgrind_ir --paint ${rig_flag[$name]})
done
rig_of() { echo "${rig[$1]:-n/a}"; }

# --- the same ticks with a screen reader listening ---

# What a screen reader sets up (tests' facts: an accessibility bus, its status set as a reader sets it, and
# a client listening for the events a reader acts on); every label change is then sent to it.
declare -A reader=()
screen_reader() { # screen_reader: starts the bus and the listener; false where a piece is missing
    local launcher=/usr/libexec/at-spi-bus-launcher
    command -v dbus-launch >/dev/null && [ -x "$launcher" ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || return 1
    eval "$(dbus-launch --sh-syntax)"
    bus_pid=$DBUS_SESSION_BUS_PID
    "$launcher" --launch-immediately >/dev/null 2>&1 &
    launcher_pid=$!
    local property
    for property in IsEnabled ScreenReaderEnabled; do
        for _ in $(seq 50); do
            dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
                string:org.a11y.Status string:$property variant:boolean:true 2>/dev/null && break
            sleep 0.1
        done
    done
    cat >"$work/listener.py" <<'PY'
import pyatspi
def heard(event):
    pass
for kind in ("focus:", "window:activate", "object:state-changed", "object:text-changed",
             "object:property-change:accessible-name", "object:value-changed"):
    pyatspi.Registry.registerEventListener(heard, kind)
print("listening", flush=True)
pyatspi.Registry.start()
PY
    /usr/bin/python3 "$work/listener.py" >"$work/listener.log" 2>&1 &
    listener_pid=$!
    for _ in $(seq 100); do
        grep -q listening "$work/listener.log" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
if [ -x "$tickloop" ] && screen_reader; then
    for name in tavrin bare; do
        while IFS='=' read -r key value; do
            [ "$key" = main_malloc_per_tick ] && reader[$name]=$value
        done < <(QT_ACCESSIBILITY=1 rig_run "$name" --ticks "$rig_ticks" --warmup 60)
    done
fi
# Gone again before anything else is measured.
for p in $listener_pid $launcher_pid $bus_pid; do
    kill "$p" 2>/dev/null || true
done
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
reader_of() { echo "${reader[$1]:-n/a}"; }

# --- micro-benchmarks: a window never shown, on the offscreen platform ---

if [ "$quick" = 1 ]; then
    gbench=(--benchmark_min_time=0.01)
else
    gbench=(--benchmark_min_time=0.5 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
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
offscreen_ir=n/a
[ -x "$tickloop" ] && offscreen_ir=$(platform=offscreen callgrind_ir)

# --- report ---

{
    echo "## Side by side: ${wall_ms} ms wall, one Xvfb, $(nproc) cores"
    echo
    echo "| program | CPU ms/min | CPU ms | RSS MiB | peak RSS MiB | exec→mapped ms | repaints/min |" \
        "rectangles/repaint | damaged kpx/min | wakeups/min | allocations/tick |"
    echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
    for name in "${names[@]}"; do
        echo "| ${title[$name]} | ${cpu_min[$name]} | ${cpu[$name]} | ${rss[$name]} | ${hwm[$name]} |" \
            "${startup[$name]} | ${repaints[$name]} | ${rects[$name]} | ${kpx[$name]} | ${wake[$name]} |" \
            "${allocs[$name]} |"
    done
    for mine in tavrin tavrin_analog; do
        for other in xclock_digital bare; do
            row="| ${title[$mine]} ÷ ${title[$other]} |"
            for metric in cpu_min cpu rss hwm startup repaints rects kpx wake allocs; do
                declare -n table=$metric
                row="$row $(ratio "${table[$mine]}" "${table[$other]}") |"
                unset -n table
            done
            echo "$row"
        done
    done
    echo
    echo "Xvfb itself: ${xvfb_cpu_min} CPU ms/min for all clients together. CPU from /proc/PID/task/*/schedstat;"
    echo "exec→mapped: fork to MapNotify, median of ${starts} warm starts; repaints: X damage bursts 100 ms apart,"
    echo "each of one or more rectangles drawn; allocations: the main thread's calls of the malloc family (the"
    echo "aligned ones and operator new included) per second, each clock ticking once a second."
    echo
    echo "## The steady tick on the X server"
    echo
    echo "Each window shown on the same Xvfb and ticked ${rig_ticks} simulated seconds, every tick painted and"
    echo "flushed to the server before the next (bench/tickloop.cpp); instructions by callgrind over ${cg_ticks}"
    echo "steady ticks."
    echo
    echo "| clock | instructions/tick | allocations/tick (main thread) | of them our own code's | paints no change asked for |"
    echo "| --- | ---: | ---: | ---: | ---: |"
    for name in "${rigs[@]}"; do
        own_cell=$(rig_of "$name.own_malloc_per_tick")
        unexpected=$(rig_of "$name.unexpected_paints")
        [ "$name" = bare ] && own_cell=— unexpected=—
        echo "| ${title[$name]} | $(rig_of "$name.ir") | $(rig_of "$name.main_malloc_per_tick") | $own_cell |" \
            "$unexpected |"
    done
    echo
    echo "With a screen reader listening (an accessibility bus and a client registered for the events a reader"
    echo "acts on), allocations per tick on the main thread: ${title[tavrin]} $(reader_of tavrin)," \
        "${title[bare]} $(reader_of bare)."
    echo
    echo "## Micro-benchmarks (offscreen: a window never shown, nothing painted for real)"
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
    echo "new/malloc: heap allocations per call or tick, all threads; paints: paint events per tick, all widgets."
    echo "Callgrind, Timer1Timer of a window never shown: ${offscreen_ir} instructions per tick."
    echo
    echo "## Targets"
    echo
    echo "| target | measured | limit | |"
    echo "| --- | ---: | ---: | --- |"
    for mine in tavrin tavrin_analog; do
        v=$(rig_of "$mine.own_malloc_per_tick")
        echo "| allocations per steady tick in our own code, ${title[$mine]} | $v | 0 | $(verdict "$v" 0) |"
        r=$(ratio "${allocs[$mine]}" "${allocs[bare]}")
        echo "| allocations per tick ${title[$mine]} ÷ bare Qt | $r | 0.6 | $(verdict "$r" 0.6) |"
        r=$(ratio "$(rig_of "$mine.ir")" "$(rig_of bare.ir)")
        echo "| instructions per tick ${title[$mine]} ÷ bare Qt | $r | 0.5 | $(verdict "$r" 0.5) |"
        r=$(ratio "${cpu_min[$mine]}" "${cpu_min[bare]}")
        echo "| CPU ${title[$mine]} ÷ bare Qt | $r | 0.8 | $(verdict "$r" 0.8) |"
        r=$(ratio "${cpu_min[$mine]}" "${cpu_min[xclock_digital]}")
        echo "| CPU ${title[$mine]} ÷ xclock -digital | $r | 2.0 | $(verdict "$r" 2.0) |"
        r=$(ratio "${rss[$mine]}" "${rss[bare]}")
        echo "| RSS ${title[$mine]} ÷ bare Qt | $r | 1.05 | $(verdict "$r" 1.05) |"
    done
    r=$(ratio "${startup[tavrin]}" "${startup[bare]}")
    echo "| exec→mapped tavrin ÷ bare Qt | $r | 1.2 | $(verdict "$r" 1.2) |"
    v=$(micro_field BM_ComputeInternetTime/bmtOffset:0 1 %.1f)
    echo "| ComputeInternetTime ns/call | $v | 50 | $(verdict "$v" 50) |"
    v=$(calc "%d" "$(rig_of tavrin.unexpected_paints) + $(rig_of tavrin_analog.unexpected_paints)")
    echo "| paints no change asked for | $v | 0 | $(verdict "$v" 0) |"
} >"$out"
cat "$out"
