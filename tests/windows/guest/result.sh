#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The verdict of one test of the machine's CTest run (machine.sh), as a CTest case here: prints the test's
# output as the machine's CTest recorded it, and passes exactly when the test passed there.
#   result.sh JOB_DIR TEST_NAME
set -u
job=$1
name=$2
junit=$job/junit.xml
[ -f "$junit" ] || { echo "no verdicts from the machine ($junit is missing): see the case windows32_machine"; exit 1; }

# From CTest's JUnit file: the test's status, the failure's message and its output, unescaped. Attribute
# values and the output may run over several lines.
record=$(awk -v name="$name" '
    function unescape(text) {
        gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text); gsub(/&apos;/, "\047", text)
        gsub(/&amp;/, "\\&", text)
        return text
    }
    !inside && index($0, "<testcase name=\"" name "\" ") {
        inside = 1
        match($0, / status="[a-z]*"/); status = substr($0, RSTART + 9, RLENGTH - 10)
        match($0, / time="[0-9.e+-]*"/); time = substr($0, RSTART + 7, RLENGTH - 8)
        print "status " status; print "time " time
        next
    }
    !inside { next }
    /<\/testcase>/ { exit }
    /<(failure|skipped) message="/ { sub(/.*message="/, ""); message = 1 }
    message {
        end = index($0, "\"")
        if (end) { print "why " unescape(substr($0, 1, end - 1)); message = 0 } else print "why " unescape($0)
        next
    }
    /<system-out>/ { sub(/.*<system-out>/, ""); out = 1 }
    out {
        done = sub(/<\/system-out>.*/, "")
        if (done && $0 == "") { out = 0; next }
        print "out " unescape($0)
        if (done) out = 0
    }' "$junit")
[ -n "$record" ] || { echo "the machine's CTest run has no test $name"; exit 1; }

status=$(sed -n 's/^status //p' <<<"$record")
sed -n 's/^out //p' <<<"$record"
why=$(sed -n 's/^why //p' <<<"$record")
case $status in
run) verdict=passed ;;
fail) verdict=failed ;;
notrun) verdict="not run" ;;
*) verdict=$status ;;
esac
printf 'in the 32-bit machine: %s in %.1f s%s\n' "$verdict" "$(sed -n 's/^time //p' <<<"$record")" "${why:+: $why}"
[ "$status" = run ]
