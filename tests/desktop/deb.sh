#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from a build tree with CPack into a scratch folder, checks its control
# fields and contents, and runs lintian, which must report neither errors nor warnings.
# Exits 77 when a tool is missing (Debian: dpkg-dev, file, lintian).
# Usage: deb.sh CPACK BUILD_DIR WORK_DIR VERSION   (VERSION: the project's, which the package must carry)
set -eu
cpack=$1
build=$2
work=$3
version=$4

missing=""
command -v dpkg-shlibdeps >/dev/null 2>&1 || missing="$missing dpkg-dev"
command -v file >/dev/null 2>&1 || missing="$missing file"
command -v lintian >/dev/null 2>&1 || missing="$missing lintian"
if [ -n "$missing" ]; then
    echo "SKIP: missing tools (Debian:$missing)"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/tavrin_*.deb)
echo "built $(basename "$deb")"

fail=0
field() { dpkg-deb --field "$deb" "$1"; }
# dpkg-shlibdeps must have run: without it the package would install without its libraries. The
# launcher hands documents and addresses to xdg-open: without it a minimal install opens nothing.
depends=$(field Depends)
echo "Depends: $depends"
for pkg in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 xdg-utils; do
    case ", $depends" in
    *", $pkg "* | *", $pkg,"* | *", $pkg") ;;
    *) echo "FAIL: Depends lacks $pkg"; fail=1 ;;
    esac
done
[ -n "$(field Maintainer)" ] || { echo "FAIL: no Maintainer"; fail=1; }
[ "$(field Section)" = utils ] || { echo "FAIL: Section is not utils"; fail=1; }
[ "$(field Version)" = "$version" ] || { echo "FAIL: Version is $(field Version), not $version"; fail=1; }
[ "$(field Suggests)" = qt6-wayland ] || { echo "FAIL: Suggests is not qt6-wayland"; fail=1; }

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/tavrin ./usr/share/applications/org.example.Tavrin.desktop \
    ./usr/share/metainfo/org.example.Tavrin.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.example.Tavrin.svg \
    ./usr/share/icons/hicolor/48x48/apps/org.example.Tavrin.png \
    ./usr/share/doc/tavrin/copyright ./usr/share/doc/tavrin/changelog.gz ./usr/share/man/man1/tavrin.1.gz; do
    echo "$contents" | grep -q " $path\$" || { echo "FAIL: the package lacks $path"; fail=1; }
done

# Errors and warnings fail the run; notes are only shown.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || { echo "FAIL: lintian reports errors or warnings"; fail=1; }

rm -rf "$work"
exit $fail
