#!/usr/bin/env bash
# Soak: the viewer plays one stream for a long while with 1% hostile datagrams mixed into every
# port (a relay forwards the sender's stream and adds one bad datagram after every 100). The
# viewer's resident memory and thread count are sampled every minute; at the end the picture must
# still move and the memory must have stayed flat after the warm-up (growth below 5 MB). Runs under
# Xvfb in a private network namespace.
#
#   bench/soak.sh BUILD_DIR [MINUTES] [fec|passthrough]     defaults: 30 minutes, fec
set -u
: "${1:?usage: soak.sh BUILD_DIR [MINUTES] [fec|passthrough]}"
MINUTES=${2:-30}
PROTOCOL=${3:-fec}
WARM_UP_MINUTES=$(( MINUTES >= 10 ? 5 : 1 ))
BENCH_NAME=soak
source "$(dirname "$0")/lib.sh"
bench_begin "$@"

SENDER_GROUP=239.1.2.1
GROUP=239.1.1.1
PORT=5000
if [ "$PROTOCOL" = fec ]; then
    PORTS=4
    e2e_send_fec $SENDER_GROUP $PORT
else
    PORTS=1
    e2e_send_ts $SENDER_GROUP $PORT
fi
python3 "$ORVEX_SOURCE_DIR/bench/garbage_relay.py" $SENDER_GROUP $GROUP $PORT $PORTS 100 &
E2E_PIDS+=($!)

e2e_start_orvex "orvex://open?globalUrl=$PROTOCOL://$GROUP:$PORT&timeout=3&appLog"
e2e_wait_log "Set pipeline in VideoElement" 120 || { echo "the viewer did not start"; exit 1; }
e2e_log "playing $PROTOCOL with 1% garbage for $MINUTES minutes"

samples=()
for minute in $(seq "$MINUTES"); do
    sleep 60
    kill -0 "$ORVEX_PID" 2>/dev/null || break
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$ORVEX_PID/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$ORVEX_PID/status")
    samples+=("$minute $rss $threads")
    awk -v m="$minute" -v r="$rss" -v t="$threads" 'BEGIN { printf "%4d min  %8.1f MiB  %3d threads\n", m, r / 1024, t }'
done

moving=no
if kill -0 "$ORVEX_PID" 2>/dev/null; then
    e2e_video_area && e2e_picture_moves "$VIDEO_GEOMETRY" && moving=yes
    e2e_close_orvex >/dev/null
fi
restarts=$(grep -cE 'Creating (ULP FEC|passthrough) pipeline' "$ORVEX_LOG" 2>/dev/null)
e2e_log "picture moving at the end: $moving"

python3 - "$WARM_UP_MINUTES" "$moving" "${restarts:-0}" "${samples[@]}" <<'PY'
import sys
warm_up, moving, restarts = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
rows = [list(map(int, r.split())) for r in sys.argv[4:]]
after = [r for r in rows if r[0] >= warm_up]
if len(after) < 2:
    print("the viewer ended early or the run was too short"); sys.exit(1)
growth_mb = (after[-1][1] - after[0][1]) * 1024 / 1e6
print(f"\nminute {after[0][0]} -> {after[-1][0]}: RSS {after[0][1] / 1024:.1f} -> {after[-1][1] / 1024:.1f} MiB, "
      f"growth {growth_mb:.2f} MB (goal below 5 MB); threads {min(r[2] for r in after)}..{max(r[2] for r in after)}; "
      f"pipelines built {restarts}; picture moving at the end: {moving}")
ok = moving == "yes" and growth_mb < 5
print("goal met" if ok else "goal missed")
sys.exit(0 if ok else 1)
PY
