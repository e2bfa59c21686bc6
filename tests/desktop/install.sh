#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs a build tree into a scratch prefix, checks that every file lands in its freedesktop place,
# then validates the desktop entry and the AppStream metainfo (offline). Exits 77 when a validator is
# missing (Debian: desktop-file-utils, appstream), after the checks that could run.
# Usage: install.sh CMAKE BUILD_DIR WORK_DIR
set -eu
cmake=$1
build=$2
prefix=$3/prefix
id=org.example.Tavrin

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail=0
for file in bin/tavrin \
    share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/16x16/apps/$id.png share/icons/hicolor/32x32/apps/$id.png \
    share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/64x64/apps/$id.png \
    share/icons/hicolor/128x128/apps/$id.png share/icons/hicolor/256x256/apps/$id.png \
    share/doc/tavrin/copyright share/man/man1/tavrin.1.gz; do
    if [ ! -s "$prefix/$file" ]; then
        echo "FAIL: not installed: $file"
        fail=1
    fi
done
[ -x "$prefix/bin/tavrin" ] || { echo "FAIL: bin/tavrin is not executable"; fail=1; }

# Each PNG must be the size its folder says: a swapped file shows as a blurred icon.
for size in 16 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$png" ] || continue
    # Width and height are big-endian words at bytes 16..23 of the IHDR chunk.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    if [ "$dims" != "${size}x${size}" ]; then
        echo "FAIL: $png is $dims"
        fail=1
    fi
done

# The entry, the metainfo and the icons are tied together by the application id.
entry=$prefix/share/applications/$id.desktop
if [ -s "$entry" ]; then
    grep -qx "Icon=$id" "$entry" || { echo "FAIL: Icon= is not $id"; fail=1; }
    grep -qx "Exec=tavrin" "$entry" || { echo "FAIL: Exec= is not tavrin"; fail=1; }
    grep -qx "Categories=Utility;Clock;" "$entry" || { echo "FAIL: Categories="; fail=1; }
    grep -q "^Comment=." "$entry" || { echo "FAIL: no Comment="; fail=1; }
fi
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [ -s "$metainfo" ]; then
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
        || { echo "FAIL: metainfo does not launch $id.desktop"; fail=1; }
fi

missing=""
if command -v desktop-file-validate >/dev/null 2>&1; then
    # It prints hints as well as errors, and exits non-zero only on errors.
    desktop-file-validate "$entry" || { echo "FAIL: desktop-file-validate"; fail=1; }
else
    missing="$missing desktop-file-utils"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$metainfo" || { echo "FAIL: appstreamcli validate"; fail=1; }
else
    missing="$missing appstream"
fi

rm -rf "$prefix"
[ "$fail" = 0 ] || exit 1
if [ -n "$missing" ]; then
    echo "SKIP: missing validators (Debian:$missing)"
    exit 77
fi
echo "installed and validated"
