#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints a Windows program's size and the DLLs it imports, and fails
# - when one is not the system's own: a MinGW runtime DLL (libstdc++, libgcc, libwinpthread) left dynamic
#   would stop it on a bare Windows;
# - when it imports a function not reviewed in imports-xp.txt (beside this script), or one known to have
#   come after Windows XP: the loader refuses a program with an import the system lacks, before any of
#   its code runs;
# - when its header asks for a later Windows than XP (5.1) for i686, XP x64 (5.2) for x86_64.
# Usage: imports.sh <i686|x86_64> <program.exe>
set -eu
arch=$1
exe=$2
reviewed=$(dirname "$0")/imports-xp.txt
objdump=$arch-w64-mingw32-objdump
command -v "$objdump" >/dev/null 2>&1 || objdump=$(echo "$arch" | sed 's/_/-/')-w64-mingw32-objdump
headers=$("$objdump" -p "$exe")
# "dll function" per import, the DLL in lower case as Windows compares it. An import by ordinal shows as
# <none> and is never in the list.
imports=$(echo "$headers" | awk '
    /^The Import Tables/ { inside = 1; next }
    inside && /^[A-Z]/ { inside = 0 }
    inside && /DLL Name:/ { dll = tolower($3); next }
    inside && dll != "" && /^\t[0-9a-f]+\t/ { print dll, $3 }' | sort -u)
dlls=$(echo "$imports" | cut -d' ' -f1 | sort -u)
[ -n "$dlls" ] || { echo "$exe: no imports found"; exit 1; }
echo "$exe ($arch): $(wc -c <"$exe") bytes; imports: $(echo "$dlls" | paste -sd' ')"
failed=0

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
    failed=1
fi

# A second guard behind the list: names that came with Vista or later, should one be listed by mistake.
later="GetTickCount64 SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory FlsAlloc FlsGetValue FlsSetValue
       FlsFree InitializeSRWLock AcquireSRWLockExclusive AcquireSRWLockShared ReleaseSRWLockExclusive
       ReleaseSRWLockShared InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW
       WakeConditionVariable WakeAllConditionVariable InitOnceExecuteOnce CreateEventExW CreateSemaphoreExW
       CreateMutexExW GetSystemTimePreciseAsFileTime GetLocaleInfoEx LCIDToLocaleName RegGetValueW
       GetDpiForWindow GetDpiForSystem AdjustWindowRectExForDpi SetProcessDPIAware SetProcessDpiAwarenessContext
       SetThreadDpiAwarenessContext GetSystemMetricsForDpi SystemParametersInfoForDpi"
newer=""
unreviewed=""
# shellcheck disable=SC2086 # one word per import
set -- $imports
while [ $# -ge 2 ]; do
    dll=$1
    function=$2
    shift 2
    if echo " $later " | tr -s ' \n' '  ' | grep -q " $function "; then
        newer="$newer $dll!$function"
    elif ! grep -qE "^$dll $function( |\$)" "$reviewed"; then
        unreviewed="$unreviewed $dll!$function"
    fi
done
if [ -n "$newer" ]; then
    echo "FAIL: needs a later Windows than XP:$newer"
    failed=1
fi
if [ -n "$unreviewed" ]; then
    echo "FAIL: not reviewed for Windows XP:$unreviewed"
    echo "      Look up each one's minimum supported client: in XP, add it to $reviewed; else look it up"
    echo "      at run time (GetProcAddress)."
    failed=1
fi

# The loader refuses a program whose header asks for a later system than it is.
case $arch in
i686) oldest=501 name="Windows XP" ;;
*) oldest=502 name="Windows XP x64 and Server 2003" ;;
esac
for field in OSystem Subsystem; do
    major=$(echo "$headers" | awk -v f="Major${field}Version" '$1 == f { print $2 }')
    minor=$(echo "$headers" | awk -v f="Minor${field}Version" '$1 == f { print $2 }')
    if [ -z "$major" ] || [ $((major * 100 + minor)) -gt $oldest ]; then
        echo "FAIL: the header's $field version ${major:-?}.${minor:-?} is later than $name's $((oldest / 100)).$((oldest % 100))"
        failed=1
    fi
done

[ $failed = 0 ] || exit 1
echo "only system DLLs, every import in $name ($((oldest / 100)).$((oldest % 100)))"
