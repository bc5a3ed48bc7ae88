#!/usr/bin/env bash
# The leak check's own test: runs the planted-leak program with the project's suppressions and
# passes only when LeakSanitizer reports the planted object, with plantLeak as the frame that
# allocated it (the one right after the sanitizer's operator new), and when the end-to-end tests'
# judge of leak reports (leak_report.py) fails that report. The object and the private parts of
# its members point at each other, so the report may call it an indirect leak.
#   expect_leak.sh PLANTEDLEAK_PROGRAM SUPPRESSIONS_FILE
set -u
program=$1
suppressions=$2
here=$(cd "$(dirname "$0")" && pwd)
# The last setting of an option wins: whatever else the caller sets, these suppressions apply.
report=$(LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions" "$program" 2>&1)
status=$?
if [ "$status" -eq 0 ] || ! printf '%s\n' "$report" | awk '
    /^(Direct|Indirect) leak of / { start = NR }
    start && NR == start + 1 && !/ in operator new/ { start = 0 }
    start && NR == start + 2 && / in [^ ]*plantLeak[^ ]* .*plantedleak\.cpp:/ { found = 1 }
    END { exit !found }'; then
    printf '%s\n' "$report"
    echo "FAIL: no leak report names plantLeak as the allocating frame (exit $status)"
    exit 1
fi
echo "LeakSanitizer reports the planted leak (exit $status)"
if python3 "$here/leak_report.py" <(printf '%s\n' "$report") "$here/../.." "$program" >/dev/null; then
    printf '%s\n' "$report"
    echo "FAIL: leak_report.py lets the planted leak through"
    exit 1
fi
echo "leak_report.py fails the report"
