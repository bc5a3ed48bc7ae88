#!/usr/bin/env bash
# The cost of decryption: the viewer plays one 1280x720 30 fps passthrough stream (H.264 at
# 3 Mbit/s with AAC) in SRTP (AES-128, HMAC-SHA1-80) with its key from a local HTTPS key service,
# and the same stream from the same encoder in the clear, one right after the other in every round,
# in a private network namespace under Xvfb; each run is checked to draw (the sender's clock moves
# on screen). Both runs name the key service, whose document lists only the encrypted stream, so
# that decryption is the only difference. Per run: CPU seconds of the viewer over the measured
# seconds; the ratio encrypted / clear is taken within the round, and medians summarise.
#
#   bench/srtp_bench.sh BUILD_DIR [ROUNDS] [SECONDS]   (default 5 rounds of 15 s)
BENCH_NAME=srtp_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: srtp_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
source "$ORVEX_SOURCE_DIR/tests/e2e/srtplib.sh"
ROUNDS=${2:-5}
PLAY_SECONDS=${3:-15}
bench_sound_server
srtp_key_service 3600
# Two media sections: a document of one would stand for every stream, the clear one included.
srtp_document "239.1.1.1 5000 $SRTP_KEY1" "239.9.9.9 5000 $SRTP_KEY2"

# One encoder, one payloader: the same packets go out encrypted to 239.1.1.1 and in the clear to
# 239.1.1.2.
gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! tee name=t \
    t. ! queue ! srtpenc key="$SRTP_KEY1" ! udpsink host=239.1.1.1 port=5000 auto-multicast=true ttl-mc=0 sync=false \
    t. ! queue ! udpsink host=239.1.1.2 port=5000 auto-multicast=true ttl-mc=0 sync=false \
    videotestsrc is-live=true pattern=smpte ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1 \
    ! timeoverlay font-desc="Sans 48" \
    ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=3000 ! h264parse ! queue ! mux. \
    audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. >/dev/null 2>&1 &
sender=$!
E2E_PIDS+=($sender)

# run GROUP: one run on the stream sent to GROUP; prints CPU seconds and whether the picture moved.
run() {
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=passthrough://$1:5000&keyUrl=$SRTP_KEY_URL&appLog" \
        -qwindowgeometry 1280x771+0+0
    e2e_wait_log "shows a picture" 60 >/dev/null
    sleep 3 # past the start
    local start
    start=$(bench_cpu_seconds "$ORVEX_PID")
    sleep "$PLAY_SECONDS"
    e2e_wait_log "Stream statistics:" 15 >/dev/null
    local cpu drew
    cpu=$(python3 -c "print(round($(bench_cpu_seconds "$ORVEX_PID") - $start, 2))")
    drew=$(bench_drawing 640x160+0+0)
    # The last statistics line says whether the stream that played was decrypted.
    grep -a 'Stream statistics:' "$ORVEX_LOG" | tail -1 | grep -q 'encrypted (aes-128' && encrypted=1 || encrypted=0
    bench_stop_viewer
    sleep 1
    echo "$cpu $drew $encrypted"
}

rows=""
for round in $(seq "$ROUNDS"); do
    read -r clear_s clear_drew clear_encrypted < <(run 239.1.1.2)
    read -r srtp_s srtp_drew srtp_encrypted < <(run 239.1.1.1)
    e2e_log "round $round (load $(cut -d' ' -f1-3 /proc/loadavg)): clear $clear_s s, encrypted $srtp_s s;" \
        "drew: $clear_drew $srtp_drew; decrypted: $clear_encrypted $srtp_encrypted"
    [ "$clear_drew$srtp_drew$clear_encrypted$srtp_encrypted" = 1101 ] || continue
    rows+=$(python3 -c "print($round, $clear_s, $srtp_s, f'{$srtp_s/$clear_s:.3f}')")$'\n'
done
bench_stop "$sender"
bench_median_table "720p30 passthrough: the viewer's CPU seconds over $PLAY_SECONDS s, rounds in which both drew (goal: ratio < 1.05)" \
    round clear encrypted ratio <<<"$rows"
e2e_pass "benchmark ran"
e2e_end
