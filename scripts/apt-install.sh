#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing of the Debian packages named; the one package recipe of the Makefile's entry
# points (its apt_install) and of the scripts. Each package is checked with dpkg first, so a second run
# stays quiet and offline. A package of another architecture (name:i386) adds that architecture first.
#
# A package manager that is busy (another apt run, or the one a fresh machine starts at boot) is waited
# for, up to APT_WAIT seconds (default 600): dpkg's own lock through apt's DPkg::Lock::Timeout, and every
# lock apt gives up on at once (the package lists' of `apt-get update`, the download cache's) by trying
# again while apt says a lock is held.
#
# Usage: [SUDO=sudo] [APT_WAIT=seconds] apt-install.sh PACKAGE...   (SUDO: sudo unless run as root)
set -u

missing=""
for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
[ -n "$missing" ] || exit 0
echo "Installing:$missing"

sudo=${SUDO-$([ "$(id -u)" = 0 ] || echo sudo)}
deadline=$(($(date +%s) + ${APT_WAIT:-600}))
log=$(mktemp)
trap 'rm -f "$log" "$log.status"' EXIT

# apt_get ARGUMENT...: apt-get, run again while it stops on a lock another process holds. The first try
# shows its output as it comes; the tries after it show theirs once they end, unless a lock stopped them.
apt_get() {
    tries=0
    while :; do
        tries=$((tries + 1))
        left=$((deadline - $(date +%s)))
        [ $left -gt 0 ] || left=0
        # The status comes through a file: a pipe's own status is tee's.
        {
            # shellcheck disable=SC2086 # $sudo is empty or one word
            $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$left "$@"
            echo $? >"$log.status"
        } 2>&1 | if [ $tries = 1 ]; then tee "$log"; else cat >"$log"; fi
        if ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$log"; then
            [ $tries = 1 ] || cat "$log"
            return "$(cat "$log.status")"
        fi
        if [ "$(date +%s)" -ge "$deadline" ]; then
            cat "$log"
            echo "apt-install: the package manager stayed busy for ${APT_WAIT:-600} s; giving up" >&2
            return 1
        fi
        [ $tries != 1 ] || echo "apt-install: another package manager holds a lock; waiting for it (up to ${APT_WAIT:-600} s)"
        sleep 2
    done
}

case "$missing" in
*:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386 || exit 1
    fi
    ;;
esac
# shellcheck disable=SC2086 # one argument per package
apt_get update -qq && apt_get install -y -qq --no-install-recommends $missing
