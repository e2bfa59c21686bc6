#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Boots the test machine once, to run one job, and returns when it has powered off.
#   boot.sh IMAGE_DIR JOB_DIR SECONDS [--keep] [TAG=DIR[:ro] ...]
# IMAGE_DIR holds vmlinuz, initrd.img and root.img (image.sh makes them); JOB_DIR holds job.sh, which
# the machine's init runs, and receives what the job writes. The disk's changes are thrown away unless
# --keep is given. Each TAG=DIR shares a host folder over 9p (":ro" read-only). The machine's console
# goes to JOB_DIR/console.log. The machine is emulated (no KVM here): `-cpu max` without SMAP, as Wine's
# 32-bit processes die in the guest kernel when it has SMAP. It has no network.
set -u
image=$1
job=$2
seconds=$3
shift 3
keep=""
shares=()
for arg in "$@"; do
    case $arg in
    --keep) keep=1 ;;
    *=*)
        tag=${arg%%=*}
        dir=${arg#*=}
        options=""
        case $dir in *:ro) dir=${dir%:ro} options=,readonly=on ;; esac
        [ -d "$dir" ] || { echo "boot: no folder $dir to share as $tag"; exit 2; }
        shares+=(-virtfs "local,path=$dir,mount_tag=$tag,security_model=none$options")
        ;;
    *) echo "boot: unknown argument $arg"; exit 2 ;;
    esac
done
for file in vmlinuz initrd.img root.img; do
    [ -f "$image/$file" ] || { echo "boot: $image/$file is missing (image.sh makes it)"; exit 2; }
done
[ -f "$job/job.sh" ] || { echo "boot: $job/job.sh is missing"; exit 2; }

drive="file=$image/root.img,format=raw,if=virtio"
[ -n "$keep" ] || drive+=",snapshot=on"
began=$(date +%s)
status=0
timeout --kill-after=30 "$seconds" qemu-system-x86_64 \
    -accel tcg -M pc -cpu max,-smap -smp 1 -m 3G \
    -display none -monitor none -serial "file:$job/console.log" -no-reboot -nic none \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "console=ttyS0 root=/dev/vda rw init=/sbin/tavrin-init panic=-1 quiet" \
    -drive "$drive" \
    -virtfs "local,path=$job,mount_tag=job,security_model=none" "${shares[@]}" \
    </dev/null >"$job/qemu.log" 2>&1 || status=$?
elapsed=$(($(date +%s) - began))
case $status in
0) echo "boot: the machine ran its job and powered off after $elapsed s" ;;
124 | 137) echo "boot: the machine did not power off within $seconds s and was stopped; its console: $job/console.log"; exit 1 ;;
*) echo "boot: qemu failed with status $status after $elapsed s: $(tail -n 5 "$job/qemu.log")"; exit 1 ;;
esac
