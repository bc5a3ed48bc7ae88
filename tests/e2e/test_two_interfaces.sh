#!/usr/bin/env bash
# One group joined on two interfaces (multicastIface=rx1,rx2) while the sender sends its one
# stream to it out of both links: the two copies merge. One link dark for 3 s, then the other: no
# packet lost, the picture keeps moving, no failover; for passthrough and fec.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
e2e_begin "$@"
net_links || { e2e_fail "the two links are made"; e2e_end; }
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

net_send_ts_paths 5004 0 1:239.4.4.4 2:239.4.4.4
net_send_fec 5010 0 1:239.6.6.6 2:239.6.6.6
for url in "passthrough://239.4.4.4:5004" "fec://239.6.6.6:5010&timeout=2"; do
    : >"$ORVEX_LOG"
    e2e_log "$url"
    e2e_start_orvex "orvex://open?globalUrl=$url&multicastIface=rx1,rx2&appLog"
    e2e_check "a picture is shown" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60
    e2e_video_area
    net_outages_cost_nothing
    e2e_close_orvex
done

e2e_end
