#!/usr/bin/env bash
# Loss on two redundant paths: one sender's RTP packets go to two groups over two links, each link
# dropping one packet in ten at random (nftables in the sender's namespace). Each round plays the
# stream for SECONDS from the first path alone, then from both paths merged, and reads the jitter
# buffer's figures from the viewer's last statistics line (packets received and lost). Goal: the
# merged loss far below the single path's (independent losses of p on each path leave about p²).
#
#   bench/two_paths_bench.sh BUILD_DIR [ROUNDS] [SECONDS]     (default 3 rounds of 40 s)
BENCH_NAME=two_paths_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: two_paths_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-3}
SECONDS_PLAYED=${3:-40}
source "$ORVEX_SOURCE_DIR/tests/e2e/netlib.sh"
net_links || { echo "cannot make the links"; exit 2; }
net_route 239.1.1.1 1
net_route 239.2.2.2 2
net_send_ts_two_paths 239.1.1.1 239.2.2.2 5004
net_drop 1 10
net_drop 2 10

# play URL: the last statistics line's "received lost" after SECONDS_PLAYED of play.
play() {
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$1&appLog"
    e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60 >/dev/null
    sleep "$SECONDS_PLAYED"
    grep -a 'Stream statistics:' "$ORVEX_LOG" | tail -1 \
        | sed -n 's/.* \([0-9]*\) packets received, \([0-9]*\) lost.*/\1 \2/p'
    e2e_close_orvex >/dev/null
}

rows=""
for round in $(seq "$ROUNDS"); do
    read -r alone_received alone_lost < <(play "passthrough://239.1.1.1:5004")
    read -r merged_received merged_lost < <(play "passthrough://239.1.1.1:5004,239.2.2.2:5004")
    row=$(python3 -c "
a = $alone_lost / ($alone_received + $alone_lost); m = $merged_lost / ($merged_received + $merged_lost)
print('%d %d %.2f %d %d %.2f %.3f' % ($alone_lost, $alone_received + $alone_lost, 100 * a,
      $merged_lost, $merged_received + $merged_lost, 100 * m, m / a))")
    echo "round $round: one path lost/sent/% and merged lost/sent/%, ratio: $row"
    rows+="$row"$'\n'
done
python3 - "$rows" <<'PY'
import statistics, sys
rows = [list(map(float, line.split())) for line in sys.argv[1].strip().splitlines()]
print()
print("10%% random loss on each path, median of %d rounds" % len(rows))
print("| stream | lost / sent | loss |")
print("|---|---|---|")
print("| one path | %d / %d | %.2f%% |" % (statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows), statistics.median(r[2] for r in rows)))
print("| two paths merged | %d / %d | %.2f%% |" % (statistics.median(r[3] for r in rows), statistics.median(r[4] for r in rows), statistics.median(r[5] for r in rows)))
print("merged loss / one path's loss: %.3f" % statistics.median(r[6] for r in rows))
PY
e2e_end >/dev/null
