#!/bin/sh
# SPDX-License-Identifier: MIT
# The package helper (scripts/apt-install.sh) against a fake dpkg and apt-get on PATH, one row per case:
# nothing missing runs no apt at all; a lock held by another apt run is waited for, the lists' lock of
# `apt-get update` included; any other error fails at once; a lock that stays held fails at the deadline;
# an i386 package adds the architecture first.
# Usage: apt-install.sh <source root> <scratch dir>
set -u
helper=$1/scripts/apt-install.sh
work=$2
rm -rf "$work"
mkdir -p "$work/bin"

# dpkg: packages in $FAKE_INSTALLED are installed; foreign architectures from $FAKE_ARCHS.
cat >"$work/bin/dpkg" <<'FAKE'
#!/bin/sh
case $1 in
-s) case " $FAKE_INSTALLED " in *" $2 "*) exit 0 ;; esac; exit 1 ;;
--print-foreign-architectures) [ -z "$FAKE_ARCHS" ] || echo "$FAKE_ARCHS" ;;
--add-architecture) echo "dpkg --add-architecture $2" >>"$FAKE_CALLS" ;;
esac
FAKE
# apt-get: `update` stops on the lists' lock for its first $FAKE_LOCKED tries (all of them with "always");
# `install` prints $FAKE_INSTALL_ERROR and fails when it is set.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
for word in "$@"; do case $word in update | install) verb=$word ;; esac; done
echo "apt-get $verb" >>"$FAKE_CALLS"
if [ "$verb" = update ]; then
    tries=$(grep -c '^apt-get update$' "$FAKE_CALLS")
    if [ "$FAKE_LOCKED" = always ] || [ "$tries" -le "$FAKE_LOCKED" ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        exit 100
    fi
elif [ -n "$FAKE_INSTALL_ERROR" ]; then
    echo "$FAKE_INSTALL_ERROR" >&2
    exit 100
fi
exit 0
FAKE
chmod +x "$work/bin/dpkg" "$work/bin/apt-get"

failed=0
# case_ NAME STATUS CALLS PACKAGES INSTALLED LOCKED INSTALL_ERROR ARCHS WAIT: STATUS is 0 or "fails"; CALLS
# the fake's calls in order, joined by ";"; WAIT the helper's APT_WAIT.
case_() {
    calls=$work/$1.calls
    : >"$calls"
    status=0
    # shellcheck disable=SC2086 # one argument per package
    PATH=$work/bin:$PATH SUDO="" APT_WAIT=$9 FAKE_CALLS=$calls FAKE_INSTALLED=$5 FAKE_LOCKED=$6 \
        FAKE_INSTALL_ERROR=$7 FAKE_ARCHS=$8 sh "$helper" $4 >"$work/$1.out" 2>&1 || status=fails
    got=$(paste -sd';' "$calls")
    if [ "$status" != "$2" ] || [ "$got" != "$3" ]; then
        echo "FAIL: $1: status $status, calls [$got]; expected $2, [$3]"
        sed 's/^/    /' "$work/$1.out"
        failed=1
    else
        echo "ok: $1"
    fi
}

# The lock-held row has no time to wait: the deadline has passed when its first try fails.
#     name                    status calls                                      packages        installed lock   install error                   archs  wait
case_ nothing-missing         0     ""                                         "a b"           "a b"     0      ""                              ""     60
case_ lists-lock-held-twice   0     "apt-get update;apt-get update;apt-get update;apt-get install" \
                                                                               "a b"           "a"       2      ""                              ""     60
case_ other-error-not-retried fails "apt-get update;apt-get install"           "a"             ""        0      "E: Unable to locate package a" ""     60
case_ lock-held-past-deadline fails "apt-get update"                           "a"             ""        always ""                              ""     0
case_ i386-adds-architecture  0     "dpkg --add-architecture i386;apt-get update;apt-get install" \
                                                                               "a wine32:i386" "a"       0      ""                              ""     60
case_ i386-known-already      0     "apt-get update;apt-get install"           "wine32:i386"   ""        0      ""                              "i386" 60
exit $failed
