#!/usr/bin/env bash
# Two paths of one passthrough stream (one payloader, its packets sent to two groups over two
# links, one path 100 ms behind the other): the viewer merges them. One path dark for 3 s, then the
# other: no packet lost, the picture keeps moving, no failover; both dark: the usual failover.
# Several interfaces: a sender reachable only through the second interface of multicastIface
# plays, for passthrough and fec.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
e2e_begin "$@"
net_links || { e2e_fail "the two links are made"; e2e_end; }
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

net_send_ts_paths 5004 100 2:239.2.2.2 1:239.1.1.1
net_route 239.1.1.1 1
net_route 239.2.2.2 2

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004,239.2.2.2:5004&failoverUrl=passthrough://239.3.3.3:5004&appLog"
e2e_check "a picture is shown" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60
e2e_video_area
e2e_check "the statistics show both paths' packets" \
    e2e_wait_log_matching 'Stream statistics:.*path 1: [0-9]+ packets.*path 2: [0-9]+ packets' 20
net_outages_cost_nothing "passthrough://239.1.1.1:5004,239.2.2.2:5004"

net_drop 1
net_drop 2
e2e_check "both paths dark: the usual failover" e2e_wait_log 'busCallback() - element  udpvideo  timed out. Try failover...' 10
e2e_check "the status line names the next endpoint" e2e_wait_log_matching 'Status line: "No signal from 239.1.1.1:5004,239.2.2.2:5004' 5
net_restore
cp "$ORVEX_LOG" "$E2E_WORK/two-paths.log"
e2e_close_orvex

# multicastIface=rx1,rx2 and senders reachable only through rx2 (no route names them).
net_send_ts 2 198.51.100.1 239.5.5.5 5008 smpte
net_send_fec 5010 0 2:239.6.6.6
for url in "passthrough://239.5.5.5:5008" "fec://239.6.6.6:5010" "passthrough://198.51.100.1@239.5.5.5:5008"; do
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$url&multicastIface=rx1,rx2&appLog"
    e2e_check "$url through the second interface: a picture is shown" \
        e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 30
    e2e_close_orvex
done

e2e_end
