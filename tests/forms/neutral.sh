#!/bin/sh
# SPDX-License-Identifier: MIT
# The windows and the class library's portable part name no toolkit and no platform: no Qt or Windows
# header is included there, and the windows are compiled without Qt's include paths at all.
# Usage: neutral.sh <source root> <compile_commands.json>
set -u
root=$1
commands=$2
failed=0

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|qt[a-z]*/[^>"]*|windows\.h|winuser\.h|wingdi\.h|commctrl\.h|shellapi\.h|shlobj\.h)[>"]'
hits=$(grep -nE "$pattern" "$root"/forms/*.cpp "$root"/forms/*.h "$root"/classlib/*.cpp "$root"/classlib/*.h "$root"/tavrin.cpp)
if [ -n "$hits" ]; then
    echo "FAIL: platform headers outside the backends:"
    echo "$hits"
    failed=1
fi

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
