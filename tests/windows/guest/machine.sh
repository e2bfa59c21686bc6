#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs an i686 CTest project of tests/windows inside the test machine, once, and leaves the verdicts in
# the job folder for result.sh.
#   machine.sh IMAGE_DIR SOURCE_DIR TREE_DIR JOB_DIR SECONDS [ctest arguments...]
# The machine boots from the image (its disk's changes thrown away), sees SOURCE_DIR and TREE_DIR at the
# same paths as here, runs run.sh, and powers off; SECONDS bounds the whole run.
set -u
[ $# -ge 5 ] || { echo "usage: machine.sh IMAGE_DIR SOURCE_DIR TREE_DIR JOB_DIR SECONDS [ctest arguments...]"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
image=$1
src=$(cd "$2" && pwd) || exit 2
tree=$(cd "$3" && pwd) || exit 2
job=$4
seconds=$5
shift 5
[ -f "$tree/CTestTestfile.cmake" ] || { echo "machine: $tree holds no CTest project (build it first)"; exit 2; }

rm -rf "$job"
mkdir -p "$job" || { echo "machine: cannot make $job"; exit 2; }
job=$(cd "$job" && pwd)
cp "$here/run.sh" "$job/run.sh"
printf '#!/bin/sh\nexec bash /mnt/job/run.sh\n' >"$job/job.sh"
{
    printf 'src=%q\n' "$src"
    printf 'tree=%q\n' "$tree"
    printf 'template=/var/lib/tavrin/wineprefix-win32\n'
    printf 'ctest_args=%q\n' "$*"
} >"$job/job.env"

echo "machine: $image, CTest in $tree"
"$here/boot.sh" "$image" "$job" "$seconds" "src=$src:ro" "tree=$tree:ro"
booted=$?
status=$(cat "$job/status" 2>/dev/null)
if [ $booted -ne 0 ] || [[ $status != ctest:* ]]; then
    echo "machine: the job did not finish: ${status:-no status written}"
    echo "the machine's console (last lines of $job/console.log):"
    tail -n 30 "$job/console.log"
    [ ! -f "$job/ctest.log" ] || { echo "CTest's output so far:"; tail -n 30 "$job/ctest.log"; }
    exit 1
fi
# CTest's own summary: the verdicts themselves are the tests of this project, one each.
sed -n '/tests passed/,$p' "$job/ctest.log"
echo "machine: $status"
