#!/usr/bin/env bash
# Memory over failover churn: one endpoint whose sender plays ON seconds and falls silent OFF
# seconds, again and again, so that the viewer keeps timing out and restarting its pipeline. Every
# SAMPLE failovers the viewer's resident memory and thread count are recorded; at the end the
# growth after the first sample is compared with the goal (below 5 MB, threads flat). Runs under
# Xvfb in a private network namespace.
#
#   bench/churn.sh BUILD_DIR [FAILOVERS] [SAMPLE] [fec|passthrough] [ON] [OFF]
#   defaults: 1000 failovers, a sample every 50, fec, 3 s on, 3 s off (about 40 minutes)
set -u
: "${1:?usage: churn.sh BUILD_DIR [FAILOVERS] [SAMPLE] [fec|passthrough] [ON] [OFF]}"
FAILOVERS=${2:-1000}
SAMPLE=${3:-50}
PROTOCOL=${4:-fec}
ON_SECONDS=${5:-3}
OFF_SECONDS=${6:-3}
BENCH_NAME=churn
source "$(dirname "$0")/lib.sh"
bench_begin "$@"

GROUP=239.1.1.1
PORT=5000
# The passthrough timeout comes from the environment, the FEC one from the launch URL.
export ORVEX_PASSTHROUGH_TIMEOUT_MS=1000
URL="orvex://open?globalUrl=$PROTOCOL://$GROUP:$PORT&timeout=1&appLog"

start_sender() {
    if [ "$PROTOCOL" = fec ]; then e2e_send_fec $GROUP $PORT; else e2e_send_ts $GROUP $PORT; fi
}
# The sender falls silent at once, as a failing one would (a loaded gst-launch may sit on SIGINT).
stop_sender() {
    kill -KILL "$E2E_LAST_SENDER" 2>/dev/null
    wait "$E2E_LAST_SENDER" 2>/dev/null
}

# Every pipeline after the first is a restart after a timeout.
failovers() {
    local built
    built=$(grep -cE 'Creating (ULP FEC|passthrough) pipeline' "$ORVEX_LOG" 2>/dev/null)
    echo $(( ${built:-0} > 0 ? built - 1 : 0 ))
}
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$ORVEX_PID/status"; }
threads() { awk '/^Threads/ { print $2 }' "/proc/$ORVEX_PID/status"; }

samples=()
next_sample=$SAMPLE
# poll SECONDS: watches the failover count for a while and takes the samples that fall due.
poll() {
    local until=$((SECONDS + $1)) count
    while [ $SECONDS -lt $until ]; do
        kill -0 "$ORVEX_PID" 2>/dev/null || return 1
        count=$(failovers)
        while [ "$count" -ge "$next_sample" ] && [ "$next_sample" -le "$FAILOVERS" ]; do
            local rss=$(rss_kib) count_threads=$(threads)
            samples+=("$next_sample $rss $count_threads $SECONDS")
            awk -v f="$next_sample" -v r="$rss" -v t="$count_threads" -v s="$SECONDS" \
                'BEGIN { printf "%5d failovers  %8.1f MiB  %3d threads  %5d s\n", f, r / 1024, t, s }'
            next_sample=$((next_sample + SAMPLE))
        done
        [ "$next_sample" -gt "$FAILOVERS" ] && return 1
        sleep 0.5
    done
    return 0
}

e2e_log "$FAILOVERS failovers of $URL, sender ${ON_SECONDS}s on / ${OFF_SECONDS}s off"
start_sender
e2e_start_orvex "$URL"
e2e_wait_log "Set pipeline in VideoElement" 120 || { echo "the viewer did not start"; exit 1; }
SECONDS=0
while :; do
    poll "$ON_SECONDS" || break
    stop_sender
    poll "$OFF_SECONDS" || break
    start_sender
done
stop_sender
alive=yes
kill -0 "$ORVEX_PID" 2>/dev/null || alive=no
[ $alive = yes ] && e2e_close_orvex >/dev/null

python3 - "$alive" "${samples[@]}" <<'PY'
import sys
alive, rows = sys.argv[1], [list(map(int, r.split())) for r in sys.argv[2:]]
if alive != "yes":
    print("the viewer ended during the run")
if len(rows) < 2:
    print("too few samples"); sys.exit(1)
first, last = rows[0], rows[-1]
growth_mb = (last[1] - first[1]) * 1024 / 1e6
thread_counts = [r[2] for r in rows]
print(f"\nfailovers {first[0]} -> {last[0]} in {last[3] - first[3]} s: RSS {first[1] / 1024:.1f} -> {last[1] / 1024:.1f} MiB, "
      f"growth {growth_mb:.2f} MB (goal below 5 MB); threads {min(thread_counts)}..{max(thread_counts)} (goal flat)")
# Flat: the later half of the samples never counts more threads than the earlier half did (a
# sample taken while a pipeline starts counts its new threads before the old ones have ended).
half = len(thread_counts) // 2
ok = alive == "yes" and growth_mb < 5 and max(thread_counts[half:]) <= max(thread_counts[:half])
print("goal met" if ok else "goal missed")
sys.exit(0 if ok else 1)
PY
