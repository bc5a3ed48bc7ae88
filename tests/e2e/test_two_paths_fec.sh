#!/usr/bin/env bash
# Two paths of one fec stream: one sender, the packets of its four sockets sent to two groups over
# two links, path 1's RTP packets 100 ms after path 2's. The viewer merges them: one path dark for
# 3 s, then the other: no packet lost, the picture keeps moving, no failover; both dark: the usual
# failover. The stream's bitrate counts each packet once: merged, it is the one path's figure, and
# each path's own bitrate is shown beside it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
e2e_begin "$@"
net_links || { e2e_fail "the two links are made"; e2e_end; }

net_send_fec 5000 100 2:239.2.2.2 1:239.1.1.1
net_route 239.1.1.1 1
net_route 239.2.2.2 2

# What its statistics lines hold is checked here, not how often they come: one every 2 s.
ORVEX_STATISTICS_LINE_SAMPLES=2 e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000,239.2.2.2:5000&timeout=2&appLog"
e2e_check "a picture is shown" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60
e2e_video_area
e2e_check "the statistics show both paths' packets" \
    e2e_wait_log_matching 'Stream statistics:.*path 1: [0-9]+ packets.*path 2: [0-9]+ packets' 20
net_outages_cost_nothing "fec://239.1.1.1:5000,239.2.2.2:5000"

net_drop 1
net_drop 2
e2e_check "both paths dark: the usual failover" e2e_wait_log 'busCallback() - element  udpvideo  timed out. Try failover...' 10
net_restore
e2e_close_orvex

# bitrate URL: the stream's bitrate (bit/s) in the first statistics line whose 10 s window holds
# only packets of the playing stream: with a line every sample, a second apart, the eleventh after
# the picture shows.
bitrate() {
    local lines
    : >"$ORVEX_LOG"
    ORVEX_STATISTICS_LINE_SAMPLES=1 e2e_start_orvex "orvex://open?globalUrl=$1&timeout=2&appLog"
    e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60 >/dev/null
    lines=$(e2e_log_count 'Stream statistics:')
    e2e_wait_log_count 'Stream statistics:' $((lines + 11)) 60
    grep -a 'Stream statistics:' "$ORVEX_LOG" | sed -n "$((lines + 11))p" | sed -n 's/.*, bitrate \([0-9,]*\) bit\/s.*/\1/p' | tr -d ,
    e2e_close_orvex >/dev/null
}
one=$(bitrate "fec://239.1.1.1:5000")
two=$(bitrate "fec://239.1.1.1:5000,239.2.2.2:5000")
e2e_log "bitrate: one path $one bit/s, two paths merged $two bit/s"
e2e_check "two paths' bitrate within 5 % of one path's ($two against $one bit/s)" \
    python3 -c "import sys; one, two = int('$one' or 0), int('$two' or 0); sys.exit(0 if one > 0 and abs(two - one) <= 0.05 * one else 1)"
e2e_check "each path's own bitrate is logged beside it" \
    e2e_wait_log_matching 'Stream statistics:.*path 1 bitrate [0-9,]+ bit/s.*path 2 bitrate [0-9,]+ bit/s' 5
e2e_end
