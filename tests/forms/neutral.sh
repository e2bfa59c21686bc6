#!/bin/sh
# SPDX-License-Identifier: MIT
# The code every target shares names no toolkit and no platform: it includes no header but the standard
# library's and its own (cmake/neutral.cmake, the check the configuration runs, run on today's files), and
# the windows and the class library's portable part are compiled without Qt's include paths at all, so
# a Qt header there does not compile.
# Usage: neutral.sh <source root> <compile_commands.json> <cmake>
set -u
root=$1
commands=$2
cmake=$3
failed=0

"$cmake" -DTAVRIN_ROOT="$root" -P "$root/cmake/neutral.cmake" || failed=1

# Each entry has its command before its file; a source of forms/ or of classlib/ itself (not of its backend
# folders) compiled with a Qt include path fails.
leaks=$(awk -v root="$root" '
    /"command":/ { command = $0 }
    /"file":/ && command ~ /[Qq]t6/ {
        file = $0; sub(/.*"file": *"/, "", file); sub(/".*/, "", file)
        if (file ~ ("^" root "/(forms|classlib)/[^/]*$")) print file
    }' "$commands")
if [ -n "$leaks" ]; then
    echo "FAIL: compiled with Qt's include paths:"
    echo "$leaks"
    failed=1
fi
for source in forms/unit1.cpp classlib/tlabel.cpp; do
    grep -q "\"$root/$source\"" "$commands" || { echo "FAIL: no compile command for $source in $commands"; failed=1; }
done

[ $failed -eq 0 ] && echo "ok: the shared code is toolkit- and platform-neutral"
exit $failed
