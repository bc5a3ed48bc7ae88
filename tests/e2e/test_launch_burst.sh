#!/usr/bin/env bash
# A burst of second launches: 20 at once, each about 127 KB with 2 900 endpoints. Every one is
# received in full and read, the endpoint list stops at its cap with one line per launch, a short
# launch afterwards still gets through, and the log grows by a bounded number of lines, and bytes,
# per launch.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the viewer's window is up" e2e_wait_window 60
e2e_wait_log "Restarting pipeline" 30 >/dev/null

# launch_url N: a launch URL of a marker item burst=N and 2 900 endpoints (distinct groups).
launch_url() {
    local n=$1
    python3 - "$n" <<'PY'
import sys
n = int(sys.argv[1])
items = ["burst=%d" % n, "globalUrl=passthrough://239.200.%d.1:5004" % n]
for i in range(2900):
    items.append("failoverUrl=rtp://239.%d.%d.%d:5004" % (100 + n, i // 250, i % 250 + 1))
print("orvex://open?" + "&".join(items))
PY
}

lines_before=$(wc -l <"$ORVEX_LOG")
bytes_before=$(wc -c <"$ORVEX_LOG")
pids=()
for n in $(seq 1 20); do
    url=$(launch_url "$n")
    [ "$n" = 1 ] && e2e_log "each launch URL holds ${#url} characters"
    "$ORVEX_BIN" "$url" >>"$E2E_WORK/second.stdout" 2>&1 &
    pids+=($!)
done
codes=""
for pid in "${pids[@]}"; do
    e2e_wait_exit "$pid" 120
    codes+="$E2E_EXIT_CODE"
done
e2e_check "every second copy exits with 0 ($codes)" test "$codes" = "$(printf '0%.0s' $(seq 1 20))"

received() { [ "$(grep -a -c 'Processing:  "burst"' "$ORVEX_LOG")" -ge 20 ]; }
e2e_check "all 20 launches are received and read" e2e_wait_until 120 received
for n in $(seq 1 20); do
    grep -a -q "Processing:  \"burst\"  ->  \"$n\"" "$ORVEX_LOG" || e2e_fail "launch $n is read"
done
e2e_check "no launch is lost" bash -c '! grep -a -q "Local instance: dropped a connection" "$1"' _ "$ORVEX_LOG"
e2e_check "each launch says once that the list is full" \
    test "$(e2e_log_count 'stream endpoints left out: the list holds at most 64')" -ge 20

"$ORVEX_BIN" "orvex://open?globalUrl=passthrough://239.7.7.7:5004" >>"$E2E_WORK/second.stdout" 2>&1 &
short=$!
e2e_check "a short launch afterwards gets through" \
    e2e_wait_log 'Processing:  "globalUrl"  ->  "passthrough://239.7.7.7:5004"' 60
e2e_wait_exit "$short" 30

# A launch's items are logged one by one up to 100, its endpoints announced up to the list's cap of
# 64, and some 60 lines more restart the pipeline.
# A launch near the frame limit (1 MiB): its URL and seven more arguments of 120 KB each, which
# travel in the message too.
filler=$(head -c 120000 /dev/zero | tr '\0' x)
"$ORVEX_BIN" "$(launch_url 99)" "$filler" "$filler" "$filler" "$filler" "$filler" "$filler" "$filler" \
    >>"$E2E_WORK/second.stdout" 2>&1 &
big=$!
e2e_check "a launch of nearly 1 MiB is received in full and read" \
    e2e_wait_log 'Processing:  "burst"  ->  "99"' 60
e2e_wait_exit "$big" 30

lines=$(($(wc -l <"$ORVEX_LOG") - lines_before))
e2e_check "the log grows by at most 300 lines a launch ($lines lines for 22)" test "$lines" -le $((22 * 300))
# Each line's length is bounded by the message handler (2 KiB): the launches' own echoes stay short.
bytes=$(($(wc -c <"$ORVEX_LOG") - bytes_before))
e2e_check "the log grows by less than 100 KB a launch ($bytes bytes for 22)" test "$bytes" -lt $((22 * 100000))

e2e_close_orvex
e2e_end
