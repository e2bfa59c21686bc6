#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the Windows target the Wine tests can run on this machine: i686 (32-bit prefix) where the kernel
# runs 32-bit x86 programs, x86_64 (64-bit prefix) where it does not. Some virtual machines switch the
# kernel's IA-32 emulation off; every i386 program, the 32-bit Wine loader included, then fails to start
# with ENOEXEC, and installing the 32-bit Wine would be wasted time.
# The probe below is exit(0) for i386 Linux, made by `as --32` and `ld -m elf_i386 -s -N -n` from
#     _start: movl $1, %eax; xorl %ebx, %ebx; int $0x80
# and kept here as bytes so the answer needs no toolchain yet.
# Usage: hostarch.sh <scratch dir> (must allow executing files; a noexec /tmp would answer x86_64).
set -u
mkdir -p "$1" || exit 1
probe=$(mktemp "$1/i386probe.XXXXXX") || exit 1
trap 'rm -f "$probe"' EXIT
base64 -d >"$probe" <<'BYTES'
f0VMRgEBAQAAAAAAAAAAAAIAAwABAAAAVIAECDQAAABwAAAAAAAAADQAIAABACgAAwACAAEAAABUAAAAVIAECFSABAgJAAAACQAA
AAUAAAABAAAAuAEAAAAx282AAC5zaHN0cnRhYgAudGV4dAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
AAALAAAAAQAAAAYAAABUgAQIVAAAAAkAAAAAAAAAAAAAAAEAAAAAAAAAAQAAAAMAAAAAAAAAAAAAAF0AAAARAAAAAAAAAAAAAAAB
AAAAAAAAAA==
BYTES
chmod +x "$probe"
if "$probe" 2>/dev/null; then
    echo i686
else
    echo x86_64
fi
