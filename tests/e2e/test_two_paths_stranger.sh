#!/usr/bin/env bash
# A stranger on one path of a two-path any-source endpoint, sending with the real stream's SSRC
# from another address: the real sender's blue picture stays on screen, nothing of the stranger's
# red one shows, and its packets are counted as "packets from another sender ignored".
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000
# The real sender sends from 192.0.2.65, the stranger from 192.0.2.66.
ip addr add 192.0.2.65/32 dev lo
ip addr add 192.0.2.66/32 dev lo

ssrc=0x5eed0042
# send_colour COLOUR (ARGB) UDPSINK-OPTIONS...: a passthrough stream of one colour with the fixed SSRC
# to 239.1.1.1:5004 and 239.2.2.2:5004 or, with options, wherever they say.
send_colour() {
    local colour=$1
    shift
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ssrc=$ssrc ! "$@" \
        videotestsrc is-live=true pattern=solid-color foreground-color="$colour" \
        ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=800 ! h264parse ! queue ! mux. \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. \
        >>"$E2E_WORK/sender-$colour.log" 2>&1 &
    E2E_PIDS+=($!)
}
send_colour 0xff2050c0 tee name=paths \
    paths. ! queue ! udpsink host=239.1.1.1 port=5004 bind-address=192.0.2.65 auto-multicast=true ttl-mc=0 sync=false \
    paths. ! queue ! udpsink host=239.2.2.2 port=5004 bind-address=192.0.2.65 auto-multicast=true ttl-mc=0 sync=false
e2e_wait_sender 239.2.2.2 5004 60

# What the upper part of the video area shows (the status line sits in its centre): "blue" (the
# real sender), "red" (the stranger) or "other".
shows() {
    local shot="$E2E_WORK/shows.png"
    e2e_video_area && e2e_screenshot "$shot" || { echo other; return; }
    python3 - "$(e2e_pixel_colour "$shot" $((VIDEO_X + VIDEO_W / 2)) $((VIDEO_Y + VIDEO_H / 6)))" <<'PY'
import sys
r, g, b = (int(sys.argv[1][i:i + 2], 16) for i in (1, 3, 5))
print("blue" if b > 150 and r < 90 else "red" if r > 150 and b < 90 else "other")
PY
}
picture_is() { [ "$(shows)" = "$1" ]; }

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004,239.2.2.2:5004&appLog"
e2e_check "the real sender's blue picture shows" e2e_wait_until 60 picture_is blue

send_colour 0xffd02020 udpsink host=239.2.2.2 port=5004 bind-address=192.0.2.66 auto-multicast=true ttl-mc=0 sync=false
stranger=$!
e2e_check "the stranger is ignored on path 2" \
    e2e_wait_log "Path 2 of \"passthrough://239.1.1.1:5004,239.2.2.2:5004\" : packets from another sender ignored" 60
# Twenty looks over ten seconds: the stranger's keyframes come once a second.
seen=""
for _ in $(seq 20); do
    seen="$seen $(shows)"
    sleep 0.5
done
e2e_check "nothing of the stranger's shows (saw:$seen)" bash -c "[[ '$seen' != *red* && '$seen' == *blue* ]]"
e2e_check "the statistics count the ignored packets" \
    e2e_wait_log_matching 'Stream statistics:.*path 2: [1-9][0-9]* packets from another sender ignored' 20
e2e_check "the status line says so" \
    e2e_wait_log "Status line: \"Path 2 of 239.1.1.1:5004,239.2.2.2:5004: packets from another sender ignored\"" 10
e2e_check "and no failover" test "$(e2e_log_count "Try failover")" -eq 0
kill "$stranger"
e2e_check "once the stranger is gone, the status line clears" e2e_wait_log 'Status line: ""' 30

e2e_close_orvex
e2e_end
