#!/usr/bin/env bash
# An encrypted source-specific endpoint: the named sender's SRTP stream, received over a link of
# its own from another namespace, plays decrypted beside a second sender of the group (another
# key, another picture).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
source "$(dirname "$0")/srtplib.sh"
e2e_begin "$@"
net_links
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
net_route 232.1.1.1 1

srtp_key_service 300
srtp_document "232.1.1.1 5004 $SRTP_KEY1" "239.9.9.9 5004 $SRTP_KEY2"
# send_srtp FROM KEY PATTERN: an SRTP MPEG-TS stream to 232.1.1.1:5004 from address FROM on link 1.
send_srtp() {
    ip netns exec "$NET_TX" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! srtpenc key="$2" \
        ! udpsink host=232.1.1.1 port=5004 bind-address="$1" multicast-iface=tx1 ttl-mc=1 auto-multicast=true sync=false \
        $(srtp_ts_branches "$3") >"$E2E_WORK/sender-$1.log" 2>&1 &
    E2E_PIDS+=($!)
}
send_srtp 192.0.2.1 "$SRTP_KEY1" smpte
send_srtp 192.0.2.2 "$SRTP_KEY2" red

e2e_start_orvex "orvex://open?globalUrl=passthrough://192.0.2.1@232.1.1.1:5004&keyUrl=$SRTP_KEY_URL&appLog"
e2e_check "the named sender's stream goes through its decoder" \
    e2e_wait_log 'Decrypting 192.0.2.1@232.1.1.1:5004 with 1 SRTP decoder(s)' 30
e2e_check "it plays: the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/play.png" 40
e2e_check "the picture moves" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_check "the statistics say it is encrypted" \
    e2e_wait_log_matching 'Stream statistics: passthrough://192.0.2.1@232.1.1.1:5004 .*encrypted \(aes-128, key 1 of 1\)' 30
e2e_check "no failover" bash -c "! grep -q 'try failover' '$ORVEX_LOG'"
e2e_close_orvex
e2e_check "no key and no token in any file of the home folder" srtp_no_secret_in_home
e2e_end
