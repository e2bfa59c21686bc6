#!/bin/sh
# SPDX-License-Identifier: MIT
# The windows and the class library's portable part name no toolkit and no platform: no Qt or Windows
# header is included there (cmake/neutral.cmake, the check the configuration runs, run on today's files),
# and the windows are compiled without Qt's include paths at all.
# Usage: neutral.sh <source root> <compile_commands.json> <cmake>
set -u
root=$1
commands=$2
cmake=$3
failed=0

"$cmake" -DTAVRIN_ROOT="$root" -P "$root/cmake/neutral.cmake" || failed=1

# Each entry has its command before its file; a forms/ source compiled with a Qt include path fails.
leaks=$(awk -v forms="\"$root/forms/" '/"command":/ { command = $0 } /"file":/ && index($0, forms) && command ~ /[Qq]t6/ { print $0 }' "$commands")
if [ -n "$leaks" ]; then
    echo "FAIL: the windows are compiled with Qt's include paths:"
    echo "$leaks"
    failed=1
fi
grep -q '/forms/unit1.cpp' "$commands" || { echo "FAIL: no compile command for forms/unit1.cpp in $commands"; failed=1; }

[ $failed -eq 0 ] && echo "ok: the windows and the class library's interface are toolkit-neutral"
exit $failed
