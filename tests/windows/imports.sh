#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints a Windows program's size and the DLLs it imports, and fails when one is not the system's own:
# a MinGW runtime DLL (libstdc++, libgcc, libwinpthread) left dynamic would stop it on a bare Windows.
# Usage: imports.sh <i686|x86_64> <program.exe>
set -eu
arch=$1
exe=$2
objdump=$arch-w64-mingw32-objdump
command -v "$objdump" >/dev/null 2>&1 || objdump=$(echo "$arch" | sed 's/_/-/')-w64-mingw32-objdump
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "$exe: no imports found"; exit 1; }
echo "$exe ($arch): $(wc -c <"$exe") bytes; imports: $(echo $dlls)"
bad=""
for dll in $dlls; do
    case $dll in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | advapi32.dll | msvcrt.dll) ;;
    ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) bad="$bad $dll" ;;
    esac
done
if [ -n "$bad" ]; then
    echo "FAIL: not a system DLL:$bad"
    exit 1
fi
echo "only system DLLs"
