#!/usr/bin/env bash
# A stranger on one path of a two-path any-source endpoint (passthrough, then fec), sending with the
# real stream's SSRC from another address: the real sender's blue picture stays on screen, nothing
# of the stranger's red one shows, its packets are counted as "packets from another sender ignored"
# and the status line says so until the stranger stops.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000
# The real sender sends from 192.0.2.65, the stranger from 192.0.2.66.
ip addr add 192.0.2.65/32 dev lo
ip addr add 192.0.2.66/32 dev lo

video_ssrc=0x5eed0042
audio_ssrc=0x5eed0043
BLUE=0xff2050c0
RED=0xffd02020

# to_groups PORT FROM GROUP...: sends what comes to each GROUP at PORT from the address FROM.
to_groups() {
    local port=$1 from=$2 group
    shift 2
    echo "tee name=t$port"
    for group in "$@"; do
        echo "t$port. ! queue ! udpsink host=$group port=$port bind-address=$from auto-multicast=true ttl-mc=0 sync=false"
    done
}

# send KIND COLOUR FROM OFFSETS GROUP...: a stream of one colour with the fixed SSRCs to each group,
# from the address FROM; KIND passthrough (port 5004) or fec (VP8 on 5000, Opus on 5002, no FEC
# packets). OFFSETS sets the video payloader's first sequence number and timestamp.
send() {
    local kind=$1 colour=$2 from=$3 offsets=$4
    shift 4
    local picture="videotestsrc is-live=true pattern=solid-color foreground-color=$colour
        ! video/x-raw,width=640,height=360,framerate=30/1"
    if [ "$kind" = passthrough ]; then
        gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ssrc=$video_ssrc $offsets ! $(to_groups 5004 "$from" "$@") \
            $picture ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=800 ! h264parse ! queue ! mux. \
            audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. \
            >>"$E2E_WORK/sender-$kind-$colour.log" 2>&1 &
    else
        gst-launch-1.0 -q $picture ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=800000 \
            ! rtpvp8pay pt=96 ssrc=$video_ssrc $offsets ! $(to_groups 5000 "$from" "$@") \
            audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 ssrc=$audio_ssrc \
            ! $(to_groups 5002 "$from" "$@") \
            >>"$E2E_WORK/sender-$kind-$colour.log" 2>&1 &
    fi
    E2E_PIDS+=($!)
    SENT=$!
}

# What the upper part of the video area shows (the status line sits in its centre): "blue" (the
# real sender), "red" (the stranger) or "other"; in a screenshot taken now, or in SHOT, taken since
# e2e_video_area.
shows() {
    local shot=${1:-"$E2E_WORK/shows.png"}
    [ -n "${1:-}" ] || { e2e_video_area && e2e_screenshot "$shot"; } || { echo other; return; }
    python3 - "$(e2e_pixel_colour "$shot" $((VIDEO_X + VIDEO_W / 2)) $((VIDEO_Y + VIDEO_H / 6)))" <<'PY'
import sys
r, g, b = (int(sys.argv[1][i:i + 2], 16) for i in (1, 3, 5))
print("blue" if b > 150 and r < 90 else "red" if r > 150 and b < 90 else "other")
PY
}
picture_is() { [ "$(shows)" = "$1" ]; }

for kind in passthrough fec; do
    port=$([ $kind = fec ] && echo 5000 || echo 5004)
    endpoint="239.1.1.1:$port,239.2.2.2:$port"
    : >"$ORVEX_LOG"
    send $kind $BLUE 192.0.2.65 "" 239.1.1.1 239.2.2.2
    real=$SENT
    e2e_wait_sender 239.2.2.2 $port 60
    e2e_start_orvex "orvex://open?globalUrl=$kind://$endpoint&appLog"
    e2e_check "$kind: the real sender's blue picture shows" e2e_wait_until 60 picture_is blue

    # The stranger's stream takes up the real one's sequence numbers and timestamps some seconds ahead,
    # so that the jitter buffer would take its packets first were they let in.
    read -r sequence timestamp < <(python3 "$(dirname "$0")/rtp_position.py" 239.2.2.2 $port $video_ssrc)
    send $kind $RED 192.0.2.66 "seqnum-offset=$(((sequence + 300) % 65536)) timestamp-offset=$(((timestamp + 270000) % 4294967296))" \
        239.2.2.2
    stranger=$SENT
    e2e_check "$kind: the stranger is ignored on path 2" \
        e2e_wait_log "Path 2 of \"$kind://$endpoint\" : packets from another sender ignored" 60
    # Twenty looks over ten seconds: the stranger's keyframes come once a second. Each look is read
    # while the next ones are taken, so that they stay half a second apart.
    e2e_video_area
    readers=()
    for look in $(seq 20); do
        e2e_screenshot "$E2E_WORK/look-$look.png"
        shows "$E2E_WORK/look-$look.png" >"$E2E_WORK/look-$look.txt" &
        readers+=($!)
        sleep 0.5
    done
    wait "${readers[@]}"
    seen=$(for look in $(seq 20); do printf ' %s' "$(cat "$E2E_WORK/look-$look.txt")"; done)
    e2e_check "$kind: nothing of the stranger's shows (saw:$seen)" bash -c "[[ '$seen' != *red* && '$seen' == *blue* ]]"
    e2e_check "$kind: the statistics count the ignored packets" \
        e2e_wait_log_matching 'Stream statistics:.*path 2: [1-9][0-9]* packets from another sender ignored' 20
    e2e_check "$kind: the status line says so" \
        e2e_wait_log "Status line: \"Path 2 of $endpoint: packets from another sender ignored\"" 10
    e2e_check "$kind: no failover" test "$(e2e_log_count "Try failover")" -eq 0
    kill "$stranger"
    e2e_check "$kind: once the stranger is gone, the status line clears" e2e_wait_log 'Status line: ""' 30
    e2e_close_orvex
    kill "$real"
done

e2e_end
