#!/usr/bin/env bash
# Encrypted streams over time: the sender moves to the next key that the key document lists, and
# the picture goes on without a lost packet; a stranger sending with the real SSRC to one path of a
# two-path encrypted endpoint puts nothing of theirs on screen and is counted as failing
# authentication.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
source "$(dirname "$0")/srtplib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2

srtp_key_service 10
srtp_document "239.1.1.1 5004 $SRTP_KEY1|1:1 $SRTP_KEY2|2:1" "239.2.2.2 5004 $SRTP_KEY1"
srtp_rotating_send 239.1.1.1 5004 25

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&keyUrl=$SRTP_KEY_URL&appLog"
e2e_check "the encrypted stream plays" e2e_wait_colour_bars "$E2E_WORK/play.png" 40
e2e_check "with the first of its two keys" \
    e2e_wait_log_matching 'Stream statistics: .*encrypted \(aes-128, key 1 of 2\), 0 packets failed authentication' 30
lost_before=$(_net_last_lost)
e2e_wait_until 30 grep -q "moved to the next key" "$E2E_WORK/sender-rotating.log"
e2e_check "the picture moves throughout the move to the next key" net_moving_throughout 4 rotation
lines=$(_net_statistics_lines)
e2e_wait_until 30 _net_statistics_after "$lines"
e2e_check "the statistics show the second key, no packet failing authentication" \
    e2e_wait_log_matching 'Stream statistics: .*encrypted \(aes-128, key 2 of 2\), 0 packets failed authentication' 1
e2e_check "no packet lost over the move (lost before $lost_before, after $(_net_last_lost))" \
    test "$(_net_last_lost)" = "$lost_before"
e2e_check "no failover" bash -c "! grep -q 'try failover' '$ORVEX_LOG'"
e2e_check "the key document is fetched again at its max-age (10 s)" \
    bash -c "[ \$(grep -c 'GET /event/42' '$E2E_WORK/key-requests.log') -ge 3 ]"
e2e_close_orvex

# Two paths of one stream, a stranger with the real SSRC on the second: red frames under a key of
# their own.
srtp_ssrc=305419896
gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ssrc=$srtp_ssrc ! srtpenc key="$SRTP_KEY1" ! tee name=t \
    t. ! queue ! udpsink host=239.2.2.2 port=5004 auto-multicast=true ttl-mc=0 sync=false \
    t. ! queue ! udpsink host=239.3.3.3 port=5004 auto-multicast=true ttl-mc=0 sync=false \
    $(srtp_ts_branches smpte) >"$E2E_WORK/sender-paths.log" 2>&1 &
E2E_PIDS+=($!)
gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ssrc=$srtp_ssrc ! srtpenc key="$SRTP_KEY2" \
    ! udpsink host=239.3.3.3 port=5004 auto-multicast=true ttl-mc=0 sync=false \
    $(srtp_ts_branches red) >"$E2E_WORK/sender-stranger.log" 2>&1 &
E2E_PIDS+=($!)
_e2e_wait_sender_started 239.3.3.3 5004
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.2.2.2:5004,239.3.3.3:5004&keyUrl=$SRTP_KEY_URL&appLog"
e2e_check "both paths are decrypted" e2e_wait_log 'Decrypting 239.2.2.2:5004,239.3.3.3:5004 with 2 SRTP decoder(s)' 30
e2e_check "the sender's colour bars play" e2e_wait_colour_bars "$E2E_WORK/paths.png" 40
stranger_seen=0
for i in $(seq 1 10); do
    _e2e_screenshot_shows_colour_bars "$E2E_WORK/stranger-$i.png" 2>/dev/null || stranger_seen=$((stranger_seen + 1))
    sleep 0.5
done
e2e_check "every screenshot shows the sender's picture, none the stranger's" test "$stranger_seen" = 0
e2e_check "the stranger's packets are counted as failing authentication" \
    e2e_wait_log_matching 'Stream statistics: .*encrypted \(aes-128, key 1 of 1\), [1-9][0-9]* packets failed authentication' 30
e2e_check "and written to the log" e2e_wait_log_matching 'SRTP: [0-9]+ packets of 239.2.2.2:5004,239.3.3.3:5004 failed authentication' 5
e2e_check "no failover" bash -c "! grep -q 'try failover' '$ORVEX_LOG'"
e2e_close_orvex

e2e_check "no key and no token in any file of the home folder" srtp_no_secret_in_home
e2e_end
