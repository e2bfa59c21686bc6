# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Wine's environment (sourced; POSIX sh), for the Wine session (winesession.sh) and for the test machine's
# image, whose prefix template guest/bake.sh makes with it: the prefix and the loader for one
# architecture. No Mono or Gecko install prompts, no desktop menu entries;
# a test may add overrides of its own in TAVRIN_DLLOVERRIDES. Wine reads them from the environment a process
# starts with, and a program started from another inherits them. The display is the session's own, once its
# X server runs: none is taken over from the caller.
wine_session() { # wine_session i686|x86_64 PREFIX
    export WINEPREFIX=$2 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${TAVRIN_DLLOVERRIDES:+;$TAVRIN_DLLOVERRIDES}"
    unset DISPLAY WAYLAND_DISPLAY
    # Debian's "wine" wrapper always prefers the 32-bit loader once it is installed, even where the kernel
    # cannot run it, so the loader is named directly.
    case $1 in
    i686)
        export WINEARCH=win32
        loader=/usr/lib/wine/wine
        ;;
    x86_64)
        export WINEARCH=win64
        loader=/usr/lib/wine/wine64
        ;;
    *)
        echo "unknown architecture: $1" >&2
        exit 2
        ;;
    esac
    [ -x "$loader" ] || loader=$(command -v wine || echo wine)
    export WINELOADER=$loader
}
