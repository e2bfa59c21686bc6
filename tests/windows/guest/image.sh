#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test machine for the 32-bit Windows side: a Debian 12 system (amd64 with i386 multiarch, Debian's
# own kernel) with 32-bit Wine, an X server and the tools the Windows tests use, as a raw disk image with
# its kernel and initramfs beside it, and a 32-bit Wine prefix made inside it once.
#   image.sh path  CACHE [PACKAGE...]   prints the folder the image of this recipe has (or will have)
#   image.sh build CACHE [PACKAGE...]   makes that folder unless it is there, then prints it
# PACKAGEs are what the tests run besides what the machine itself needs (make passes the Windows tests'
# own list). The folder's name carries a hash of the recipe (this script, the machine's init, the prefix
# job and the packages), so a changed recipe makes a new image; older ones are removed once it is ready.
# Run as root (mmdebstrap, and the image's files owned as in the system). Everything comes from
# Debian packages through the host's own apt sources, which are not kept in the image: the machine never
# needs a network. Progress goes to stderr, the folder alone to stdout.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command=${1:-}
cache=${2:-}
[ -n "$cache" ] && [[ $command =~ ^(path|build)$ ]] || { echo "usage: image.sh path|build CACHE [PACKAGE...]" >&2; exit 2; }
shift 2

# The machine's own: Debian's kernel, 32-bit Wine and CTest to run the tests; then the tests' tools (an X
# server, a window manager, xdotool, ImageMagick, tesseract, fonts...).
packages=(
    linux-image-amd64 initramfs-tools kmod
    wine wine32:i386 libwine:i386 fonts-wine cmake
    "$@"
)
# The initramfs needs only the disk and its file system.
initramfs_modules=(virtio_pci virtio_blk ext4)

key=$( (cat "$0" "$here/init.sh" "$here/bake.sh" "$here/../wineenv.sh" && printf '%s\n' "${packages[@]}" | sort -u) | sha256sum | cut -c1-16)
image=$cache/windows32-$key
if [ "$command" = path ]; then
    echo "$image"
    exit 0
fi

say() { echo "image: $*" >&2; }
die() { say "$*"; exit 1; }
seconds_since() { echo $(($(date +%s) - $1)); }

mkdir -p "$cache" || die "cannot make $cache"
# One builder at a time; a second one waits and then finds the image made.
exec 9>"$cache/windows32.lock" || die "cannot open the lock in $cache"
flock 9 || die "cannot lock $cache/windows32.lock"
if [ -f "$image/ready" ]; then
    say "reusing $image ($(du -sh --apparent-size "$image/root.img" | cut -f1) image, $(du -sh "$image/root.img" | cut -f1) on disk)"
    echo "$image"
    exit 0
fi

for tool in mmdebstrap mke2fs qemu-system-x86_64; do
    command -v "$tool" >/dev/null || die "$tool is missing (make test-windows32 installs it)"
done
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list
[ -f "$sources" ] || die "no apt sources on this host to take the packages from"

work=$image.tmp
rm -rf "$work" "$image"
mkdir -p "$work" || die "cannot make $work"
rootfs=$work/rootfs
hook=$work/initramfs-hook
cat >"$hook" <<HOOK
#!/bin/sh
[ "\$1" = prereqs ] && exit 0
. /usr/share/initramfs-tools/hook-functions
for module in ${initramfs_modules[*]}; do force_load "\$module"; done
HOOK
chmod +x "$hook"

began=$(date +%s)
say "root file system from $sources: ${packages[*]}"
# The initramfs settings go in before the kernel package, so it is made once, small. dpkg skips its fsyncs
# (the image is made again from nothing if anything fails) and the documentation.
if ! mmdebstrap --variant=minbase --architectures=amd64,i386 --aptopt='APT::Install-Recommends "false"' \
    --dpkgopt=force-unsafe-io --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/info/*' \
    --include="$(
        IFS=,
        echo "${packages[*]}"
    )" \
    --essential-hook='mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/etc/initramfs-tools/hooks"' \
    --essential-hook='echo MODULES=list >"$1/etc/initramfs-tools/conf.d/tavrin"' \
    --essential-hook="cp '$hook' \"\$1/etc/initramfs-tools/hooks/tavrin\"" \
    bookworm "$rootfs" - <"$sources" >"$work/mmdebstrap.log" 2>&1; then
    die "mmdebstrap failed: $(tail -n 15 "$work/mmdebstrap.log")"
fi
rm -f "$rootfs"/etc/apt/sources.list "$rootfs"/etc/apt/sources.list.d/* "$rootfs"/var/lib/apt/lists/*_* || die "cannot remove the apt sources"
install -m 755 "$here/init.sh" "$rootfs/sbin/tavrin-init" || die "cannot install the init script"
echo tavrin32 >"$rootfs/etc/hostname"
cp "$rootfs"/boot/vmlinuz-* "$work/vmlinuz" && cp "$rootfs"/boot/initrd.img-* "$work/initrd.img" ||
    die "no kernel or initramfs in $rootfs/boot"
say "root file system: $(seconds_since "$began") s, $(du -sm "$rootfs" | cut -f1) MiB"

# A raw image: Wine starts much faster from it than from a compressed one. Room for the tests' prefixes.
began=$(date +%s)
size=$(($(du -sm "$rootfs" | cut -f1) + 3072))
mke2fs -q -t ext4 -L tavrin32 -d "$rootfs" "$work/root.img" "${size}M" >"$work/mke2fs.log" 2>&1 ||
    die "mke2fs failed: $(cat "$work/mke2fs.log")"
rm -rf "$rootfs"
say "disk image: $(seconds_since "$began") s, $size MiB"

began=$(date +%s)
job=$work/job
mkdir -p "$job"
cp "$here/bake.sh" "$job/job.sh"
cp "$here/../wineenv.sh" "$job/wineenv.sh"
"$here/boot.sh" "$work" "$job" 900 --keep >&2 || die "the prefix job did not finish; console: $(tail -n 20 "$job/console.log")"
grep -q '^baked' "$job/status" 2>/dev/null ||
    die "no prefix made: $(cat "$job/status" 2>/dev/null) $(tail -n 20 "$job/bake.log" "$job/console.log" 2>/dev/null)"
say "prefix: $(cat "$job/status") (machine up $(seconds_since "$began") s)"
rm -rf "$job" "$hook"
touch "$work/ready"
mv "$work" "$image" || die "cannot move $work to $image"
for old in "$cache"/windows32-*; do
    [ "$old" = "$image" ] || [ ! -d "$old" ] || { say "removing the older image $old"; rm -rf "$old"; }
done
say "made $image ($(du -sh "$image/root.img" | cut -f1) on disk)"
echo "$image"
