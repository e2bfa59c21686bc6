#!/bin/sh
# SPDX-License-Identifier: MIT
# One libFuzzer target for FUZZ_SECONDS (default 60) on its checked-in seeds: run.sh FUZZER SEEDS WORK
# New inputs go to WORK/corpus/<name>, the seeds are only read. A crash leaves its input in
# WORK/artifacts/ and fails the run; the run's figures are printed either way.
set -u
fuzzer=$1
seeds=$2
work=$3
name=$(basename "$seeds")
log=$work/fuzz_$name.log
mkdir -p "$work/corpus/$name" "$work/artifacts" || exit 1

echo "== fuzz_$name for ${FUZZ_SECONDS:-60} s"
status=0
"$fuzzer" -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" \
    "$work/corpus/$name" "$seeds" 2>"$log" || status=$?
if [ $status -ne 0 ]; then
    tail -n 60 "$log"
    exit $status
fi
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)' "$log"
