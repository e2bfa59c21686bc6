#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The job of a test run inside the test machine (machine.sh puts it in the job folder beside job.env).
# The host shares the sources and the i686 CTest project's build tree; both appear here at their host
# paths, so the project's CTest files work unchanged. The build tree is copied onto the machine's own disk
# first: Wine loads a program with one read() per section, which 9p may answer short (the rest of the
# section then runs as zeros), and prefixes are much faster on a local disk. Then CTest runs the whole
# project, and what the tests wrote, without the prefixes, goes back to the job folder:
#   status        one line: "ctest: exit N after S s", or what stopped the job before that
#   ctest.log     CTest's output;  junit.xml  each test's verdict and output
#   results/      the files the tests wrote into the build tree (logs, screenshots)
# shellcheck disable=SC2154 # src, tree, template and ctest_args come from job.env
set -u
job=/mnt/job
began=$(date +%s)
say() { echo "job: [$(($(date +%s) - began)) s] $*"; }
stop() {
    say "$*"
    echo "$*" >"$job/status"
    exit 1
}

# Written by machine.sh: src, tree, template, ctest_args.
# shellcheck source=/dev/null
. "$job/job.env" || stop "no job.env"

share() { # share TAG DIRECTORY: a read-only 9p share of the host
    mkdir -p "$2" 2>/dev/null
    mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,ro "$1" "$2" || stop "cannot mount the share $1 on $2"
}
share src "$src"
share tree /mnt/tree
local_tree=/var/tmp/tree
cp -a /mnt/tree/. "$local_tree" || stop "cannot copy the build tree onto the machine's disk"
umount /mnt/tree
mkdir -p "$tree" 2>/dev/null
mount --bind "$local_tree" "$tree" || stop "cannot mount the copied build tree on $tree"
[ -f "$tree/CTestTestfile.cmake" ] || stop "$tree holds no CTest project"
touch /var/tmp/copied
say "build tree copied: $(du -sm "$local_tree" | cut -f1) MiB"

export TAVRIN_WINE_TEMPLATE=$template
[ -d "$template" ] || stop "the image has no prefix template at $template"
# Wine names the Unix side of a file in the locale's character set, and a prefix keeps the formats of the
# locale it was made in: a UTF-8 locale, as on the hosts the tests run on; each test sets LC_ALL itself
# where it cares.
export LANG=C.UTF-8
unset LC_ALL
export TERM=dumb
say "CTest in $tree"
cd "$tree" || stop "cannot enter $tree"
# Waited on by its own pid: the tests' X servers and Wine's server may outlive it. The JUnit file keeps each
# test's whole output, passed or not (by default CTest cuts a passing test's to 1 KiB).
# shellcheck disable=SC2086 # the arguments are meant to split
ctest --output-on-failure --test-output-size-passed 262144 --test-output-size-failed 1048576 \
    --output-junit "$job/junit.xml" $ctest_args >"$job/ctest.log" 2>&1 </dev/null &
ctest_pid=$!
wait "$ctest_pid"
status=$?
say "ctest ended with $status"

# Back to the host: the files the tests wrote, without the prefixes (any folder holding a system.reg).
mkdir -p "$job/results"
(cd "$local_tree" && find . -type d -exec test -e '{}/system.reg' ';' -prune -o -type f -newer /var/tmp/copied -print) |
    tar -C "$local_tree" -cf - -T - 2>>"$job/ctest.log" |
    tar -C "$job/results" --no-same-owner -xf - || say "some results could not be copied"
echo "ctest: exit $status after $(($(date +%s) - began)) s" >"$job/status"
say "done"
