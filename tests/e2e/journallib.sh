# A systemd journal of the test's own, for the tests of what the viewer writes to the journal.
# Sourced after lib.sh. Call journal_reexec "$@" first thing in the script (before e2e_begin): it
# runs the script again in a private mount namespace, where journal_start mounts its own tmpfs
# over journald's runtime folders (/run/systemd, /run/log and, where it exists, /var/log/journal)
# and starts systemd-journald there. Nothing outside the namespace sees the journal or its files;
# journald ends with the test.

journal_reexec() {
    if [ -z "${ORVEX_E2E_IN_MOUNTNS:-}" ]; then
        export ORVEX_E2E_IN_MOUNTNS=1
        exec unshare --mount --propagation private -- bash "$0" "$@"
    fi
}

# journal_start: journald in this mount namespace, answering on /run/systemd/journal/socket.
journal_start() {
    local folder
    for folder in /run/systemd /run/log /var/log/journal; do
        [ -d "$folder" ] || [ "$folder" != /var/log/journal ] || continue
        mkdir -p "$folder" && mount -t tmpfs tmpfs "$folder" || { e2e_fail "a private $folder"; return 1; }
    done
    mkdir -p /run/systemd/journal
    /lib/systemd/systemd-journald >"$E2E_WORK/journald.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_until 30 test -S /run/systemd/journal/socket || { e2e_fail "journald starts"; return 1; }
}

# journal_entries [MATCH...]: the viewer's entries (SYSLOG_IDENTIFIER=orvex) as JSON, one a line,
# with journalctl's further matches (FIELD=VALUE).
journal_entries() {
    journalctl --sync 2>/dev/null
    journalctl -D /run/log/journal -o json --no-pager SYSLOG_IDENTIFIER=orvex "$@" 2>/dev/null
}

# journal_count PYTHON_CONDITION [MATCH...]: how many of the viewer's entries (with the matches)
# satisfy the condition, a Python expression over the entry's fields as `e` (may span lines); an
# entry without a field the condition reads does not.
journal_count() {
    local condition=$1
    shift
    journal_entries "$@" | python3 -c '
import json, sys
condition = compile("(" + sys.argv[1] + ")", "condition", "eval")
def holds(e):
    try:
        return bool(eval(condition))
    except (KeyError, ValueError):
        return False
print(sum(1 for line in sys.stdin if line.strip() and holds(json.loads(line))))' "$condition"
}

# journal_has MIN PYTHON_CONDITION [MATCH...]: whether at least MIN entries satisfy the condition.
journal_has() {
    local minimum=$1
    shift
    [ "$(journal_count "$@")" -ge "$minimum" ]
}

# journal_wait SECONDS MIN PYTHON_CONDITION [MATCH...]: waits until journal_has holds.
journal_wait() {
    local seconds=$1
    shift
    e2e_wait_until "$seconds" journal_has "$@"
}
