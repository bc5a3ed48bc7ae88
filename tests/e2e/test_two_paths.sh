#!/usr/bin/env bash
# Two paths of one stream (one payloader, its packets sent to two groups over two links): the
# viewer merges them. One path dark for 3 s, then the other: no packet lost, the picture keeps
# moving, no failover; both dark: the usual failover. Several interfaces: a sender reachable only
# through the second interface of multicastIface plays, for passthrough and fec.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
e2e_begin "$@"
net_links || { e2e_fail "the two links are made"; e2e_end; }
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

net_send_ts_two_paths 239.1.1.1 239.2.2.2 5004
net_route 239.1.1.1 1
net_route 239.2.2.2 2

# moving_throughout SECONDS NAME: screenshots every half second; each differs from the one before.
moving_throughout() {
    local i previous="" shot still=0
    for i in $(seq 1 $(($1 * 2))); do
        shot="$E2E_WORK/$2-$i.png"
        e2e_screenshot "$shot"
        if [ -n "$previous" ] && ! e2e_region_differs "$previous" "$shot" "$VIDEO_GEOMETRY"; then
            e2e_log "$2: screenshot $i shows the same picture as the one before"
            still=$((still + 1))
        fi
        previous=$shot
        sleep 0.5
    done
    [ "$still" -eq 0 ]
}

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004,239.2.2.2:5004&failoverUrl=passthrough://239.3.3.3:5004&appLog"
e2e_check "a picture is shown" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60
e2e_video_area
# The statistics line comes every 10 s: the lost packets before the outages and after them.
statistics_lines() { grep -a -c 'Stream statistics:.*path 2: [0-9]* packets' "$ORVEX_LOG"; }
last_lost() { grep -a 'Stream statistics:' "$ORVEX_LOG" | tail -1 | sed -n 's/.* packets received, \([0-9]*\) lost.*/\1/p'; }
e2e_check "the statistics show both paths' packets" \
    e2e_wait_log_matching 'Stream statistics:.*path 1: [0-9]+ packets.*path 2: [0-9]+ packets' 20
lost_before=$(last_lost)
lines_before=$(statistics_lines)
failovers_before=$(e2e_log_count 'timed out. Try failover')

net_drop 1
moving_throughout 3 path1-dark
path1_moving=$?
net_restore
net_drop 2
moving_throughout 3 path2-dark
path2_moving=$?
net_restore
e2e_check "the picture moves throughout while one path at a time is dark" test "$path1_moving$path2_moving" = 00
e2e_check "the dark path is logged once when it goes silent" \
    test "$(e2e_log_count 'Path 1 of "passthrough://239.1.1.1:5004,239.2.2.2:5004" is silent')" = 1
e2e_check "and once when it comes back" e2e_wait_log_matching 'Path 1 of .* receives again after [0-9]+ s of silence' 5
e2e_check "the other path, too" e2e_wait_log_matching 'Path 2 of .* receives again after [0-9]+ s of silence' 10
e2e_check "no failover" test "$(e2e_log_count 'timed out. Try failover')" = "$failovers_before"
e2e_check "the statistics are written after the outages" \
    bash -c "for i in \$(seq 30); do [ \$(grep -a -c 'Stream statistics:.*path 2: [0-9]* packets' '$ORVEX_LOG') -gt $lines_before ] && exit 0; sleep 0.5; done; exit 1"
lost_after=$(last_lost)
e2e_check "no packet lost in the statistics (lost before the outages $lost_before, after $lost_after)" \
    test "$lost_after" = "$lost_before"

net_drop 1
net_drop 2
e2e_check "both paths dark: the usual failover" e2e_wait_log 'busCallback() - element  udpvideo  timed out. Try failover...' 10
e2e_check "the status line names the next endpoint" e2e_wait_log_matching 'Status line: "No signal from 239.1.1.1:5004,239.2.2.2:5004' 5
net_restore
cp "$ORVEX_LOG" "$E2E_WORK/two-paths.log"
e2e_close_orvex

# multicastIface=rx1,rx2 and senders reachable only through rx2 (no route names them).
net_send_ts 2 198.51.100.1 239.5.5.5 5008 smpte
net_send_fec 2 239.6.6.6 5010
for url in "passthrough://239.5.5.5:5008" "fec://239.6.6.6:5010" "passthrough://198.51.100.1@239.5.5.5:5008"; do
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$url&multicastIface=rx1,rx2&appLog"
    e2e_check "$url through the second interface: a picture is shown" \
        e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 30
    e2e_close_orvex
done

e2e_end
