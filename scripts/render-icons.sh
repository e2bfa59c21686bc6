#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders resources/tavrin.svg into the PNG sizes the application loads. The PNGs are committed,
# so only whoever changes the SVG needs rsvg-convert (Debian: apt-get install librsvg2-bin).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
source="$root/resources/tavrin.svg"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "render-icons: rsvg-convert not found (Debian package librsvg2-bin)" >&2
    exit 1
fi

for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png --output "$root/resources/tavrin-$size.png" "$source"
done

# Optional: smaller files, same pixels.
if command -v optipng >/dev/null 2>&1; then
    optipng -quiet -o5 -strip all "$root"/resources/tavrin-*.png
fi
