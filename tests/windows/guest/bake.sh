#!/bin/sh
# SPDX-License-Identifier: MIT
# Run once inside the test machine while its image is made (image.sh): a 32-bit Wine prefix, made by
# Wine itself, kept in the image as the template the tests copy. Making it takes a minute under
# emulation; a copy takes seconds. Writes "baked" into the job folder's status file when it is done.
template=/var/lib/tavrin/wineprefix-win32
job=/mnt/job
# Wine's environment as the tests have it (image.sh puts wineenv.sh beside this job).
# shellcheck source=tests/windows/wineenv.sh
. "$job/wineenv.sh"
wine_session i686 "$template"
began=$(date +%s)
rm -rf "$template"
mkdir -p "$template"
if ! "$loader" wineboot -i >"$job/bake.log" 2>&1 </dev/null; then
    echo "wineboot failed; see bake.log" >"$job/status"
    exit 1
fi
# The registry reaches its files when the server ends.
wineserver -w
if [ ! -f "$template/system.reg" ] || [ ! -d "$template/drive_c/windows/system32" ]; then
    echo "wineboot left no prefix" >"$job/status"
    exit 1
fi
echo "baked in $(($(date +%s) - began)) s, $(du -sm "$template" | cut -f1) MiB" >"$job/status"
