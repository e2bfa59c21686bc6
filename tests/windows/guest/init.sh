#!/bin/sh
# SPDX-License-Identifier: MIT
# PID 1 of the test machine: mounts what every job needs, runs the job the host put in its job folder (the
# 9p share "job", at /mnt/job), and powers the machine off whatever the job did. Anything the job wants
# the host to know it writes into that folder; this script only reports on the serial console.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
HOME=/root
export PATH HOME

say() { echo "init: $*"; }

off() {
    sync
    mount -o remount,ro / 2>/dev/null
    say "powering off"
    echo o >/proc/sysrq-trigger
    # Nothing more from the disk while the power goes: the kernel would log the reads as I/O errors.
    while :; do :; done
}

mount_if_not() { # mount_if_not TYPE DIRECTORY [OPTIONS]
    mountpoint -q "$2" && return 0
    mkdir -p "$2"
    mount -t "$1" ${3:+-o "$3"} "$1" "$2" || say "could not mount $1 on $2"
}

mount -o remount,rw / || say "the root file system stays read-only"
mount_if_not proc /proc
mount_if_not sysfs /sys
mount_if_not devtmpfs /dev
mount_if_not devpts /dev/pts
mount_if_not tmpfs /dev/shm
mount_if_not tmpfs /run mode=755
mount_if_not tmpfs /tmp mode=1777
echo 1 >/proc/sys/kernel/sysrq
hostname tavrin32

if ! modprobe 9pnet_virtio || ! modprobe 9p; then
    say "no 9p support in this kernel"
    off
fi
mkdir -p /mnt/job
# A large message size: the default (8 KiB) makes every read of a program a thousand round trips.
if ! mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 job /mnt/job; then
    say "the host gave no job folder"
    off
fi
if [ ! -f /mnt/job/job.sh ]; then
    say "no job.sh in the job folder"
    off
fi
say "job started"
sh /mnt/job/job.sh
say "job ended with status $?"
umount /mnt/job
off
