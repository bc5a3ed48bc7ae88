#!/usr/bin/env bash
# Loss on two redundant paths: one sender's RTP packets go to two groups over two links, each link
# dropping one packet in ten at random (nftables in the sender's namespace). Each round plays the
# stream for SECONDS from the first path alone, then from both paths merged, and reads the jitter
# buffer's figures from the viewer's last statistics line (packets received and lost; for "fec" also
# the packets FEC could not rebuild). Goal: the merged loss far below the single path's
# (independent losses of p on each path leave about p²).
#
#   bench/two_paths_bench.sh BUILD_DIR [ROUNDS] [SECONDS]     (default 3 rounds of 40 s per kind)
BENCH_NAME=two_paths_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: two_paths_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-3}
SECONDS_PLAYED=${3:-40}
source "$ORVEX_SOURCE_DIR/tests/e2e/netlib.sh"
net_links || { echo "cannot make the links"; exit 2; }
net_route 239.1.1.1 1
net_route 239.2.2.2 2
net_send_ts_paths 5004 0 1:239.1.1.1 2:239.2.2.2
net_send_fec 5000 0 1:239.1.1.1 2:239.2.2.2
net_drop 1 10
net_drop 2 10

# play URL: "received lost unrecovered" from the last statistics line after SECONDS_PLAYED of play
# (unrecovered 0 where the stream has no FEC).
play() {
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$1&appLog"
    e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60 >/dev/null
    sleep "$SECONDS_PLAYED"
    grep -a 'Stream statistics:' "$ORVEX_LOG" | tail -1 \
        | sed -n 's/.* \([0-9]*\) packets received, \([0-9]*\) lost\(.* \([0-9]*\) not recovered\)\{0,1\}.*/\1 \2 \4/p' \
        | awk '{ print $1, $2, ($3 == "" ? 0 : $3) }'
    e2e_close_orvex >/dev/null
}

for kind in ${BENCH_KINDS:-passthrough fec}; do
    port=5004
    [ "$kind" = fec ] && port=5000
    rows=""
    for round in $(seq "$ROUNDS"); do
        alone_received="" merged_received=""
        read -r alone_received alone_lost alone_unrecovered < <(play "$kind://239.1.1.1:$port")
        read -r merged_received merged_lost merged_unrecovered < <(play "$kind://239.1.1.1:$port,239.2.2.2:$port")
        if [ -z "$alone_received" ] || [ -z "$merged_received" ]; then
            echo "$kind round $round: no statistics line (no picture within a minute?), left out"
            continue
        fi
        row=$(python3 -c "
sent_a = $alone_received + $alone_lost; sent_m = $merged_received + $merged_lost
a = $alone_lost / sent_a; m = $merged_lost / sent_m
print('%d %d %.2f %d %d %.2f %.3f %.2f %.2f' % ($alone_lost, sent_a, 100 * a, $merged_lost, sent_m, 100 * m, m / a,
      100 * $alone_unrecovered / sent_a, 100 * $merged_unrecovered / sent_m))")
        echo "$kind round $round: one path lost/sent/% and merged lost/sent/%, ratio, unrecovered % alone and merged: $row"
        rows+="$row"$'\n'
    done
    [ -n "$rows" ] || { echo "$kind: no round gave figures"; continue; }
    python3 - "$kind" "$rows" <<'PY'
import statistics, sys
kind = sys.argv[1]
rows = [list(map(float, line.split())) for line in sys.argv[2].strip().splitlines()]
median = lambda i: statistics.median(r[i] for r in rows)
print()
print("%s: 10%% random loss on each path, median of %d rounds" % (kind, len(rows)))
print("| stream | lost / sent | loss | not rebuilt by FEC |")
print("|---|---|---|---|")
fec = kind == "fec"
print("| one path | %d / %d | %.2f%% | %s |" % (median(0), median(1), median(2), "%.2f%%" % median(7) if fec else "-"))
print("| two paths merged | %d / %d | %.2f%% | %s |" % (median(3), median(4), median(5), "%.2f%%" % median(8) if fec else "-"))
print("merged loss / one path's loss: %.3f" % median(6))
PY
done
e2e_end >/dev/null
