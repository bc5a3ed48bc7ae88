# Stream senders (gst-launch-1.0 pipelines, a flood) and what they put on the wire. Sourced by
# lib.sh.

# The senders below return once their first datagrams are on the wire: on a loaded machine an
# encoder may take seconds to start, longer than a viewer's timeout.

# e2e_send_ts GROUP PORT [KEYFRAME_FRAMES]: an MPEG-TS (H.264 + AAC) stream over RTP with a moving
# clock, a keyframe every 30 frames (one a second) unless told.
e2e_send_ts() {
    local group=$1 port=$2 keyframes=${3:-30}
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host="$group" port="$port" auto-multicast=true ttl-mc=0 sync=false \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! timeoverlay font-desc="Sans 36" \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max="$keyframes" bitrate=1500 ! h264parse ! queue ! mux. \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. \
        >"$E2E_WORK/sender-ts-$port.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
    _e2e_wait_sender_started "$group" "$port"
}

# e2e_send_ts_languages GROUP PORT: H.264 and three AAC tracks in one transport stream over RTP,
# tagged English, German and French (ISO 639-2), each a sine of its own: 440, 660 and 880 Hz.
e2e_send_ts_languages() {
    local group=$1 port=$2 track=() language frequency
    for language in eng:440 deu:660 fra:880; do
        frequency=${language#*:}
        track+=(audiotestsrc is-live=true freq="$frequency" ! audioconvert ! avenc_aac ! aacparse
            ! taginject tags="language-code=${language%%:*}" ! queue ! mux.)
    done
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host="$group" port="$port" auto-multicast=true ttl-mc=0 sync=false \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=1500 ! h264parse ! queue ! mux. \
        "${track[@]}" >"$E2E_WORK/sender-languages-$port.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
    _e2e_wait_sender_started "$group" "$port"
}

_e2e_wait_sender_started() {
    e2e_wait_sender "$1" "$2" 60 || e2e_log "the sender on $1:$2 is not heard"
}

# e2e_send_fec GROUP PORT [DROP_PROBABILITY] [FEC_PERCENTAGE] [WIDTHxHEIGHT] [PATTERN]: VP8 + ULP FEC
# (session 0) and Opus (session 1) on ports PORT..PORT+3; netsim drops a share of the video packets
# on the sender side. PATTERN is videotestsrc's, colour bars unless told.
e2e_send_fec() {
    local group=$1 port=$2 drop=${3:-0} percentage=${4:-20} size=${5:-640x360} pattern=${6:-smpte}
    gst-launch-1.0 -q rtpbin name=r \
        fec-encoders="fec,0=\"rtpulpfecenc\\ percentage\\=$percentage\\ pt\\=100\\ multipacket\\=true\";" \
        videotestsrc is-live=true pattern="$pattern" ! video/x-raw,width=${size%x*},height=${size#*x},framerate=30/1 \
        ! timeoverlay font-desc="Sans 36" \
        ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=1500000 ! rtpvp8pay pt=96 ! r.send_rtp_sink_0 \
        r.send_rtp_src_0 ! netsim drop-probability="$drop" \
        ! udpsink host="$group" port="$port" auto-multicast=true ttl-mc=0 sync=false \
        r.send_rtcp_src_0 ! udpsink host="$group" port=$((port + 1)) auto-multicast=true ttl-mc=0 sync=false async=false \
        audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 ! r.send_rtp_sink_1 \
        r.send_rtp_src_1 ! udpsink host="$group" port=$((port + 2)) auto-multicast=true ttl-mc=0 sync=false \
        r.send_rtcp_src_1 ! udpsink host="$group" port=$((port + 3)) auto-multicast=true ttl-mc=0 sync=false async=false \
        >"$E2E_WORK/sender-fec-$port.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
    _e2e_wait_sender_started "$group" "$port"
}

# e2e_flood GROUP PORT PORTS MBIT SECONDS: floods the ports PORT..PORT+PORTS-1 with random 1400-byte
# datagrams at MBIT megabits a second in all for SECONDS, in the background (tests/tools/flood_sender.c,
# built beside xclose unless ORVEX_FLOOD_SENDER names it); its PID in E2E_FLOOD_PID.
e2e_flood() {
    "${ORVEX_FLOOD_SENDER:-$(dirname "$ORVEX_XCLOSE")/flood_sender}" "$@" >>"$E2E_WORK/flood.log" 2>&1 &
    E2E_FLOOD_PID=$!
    E2E_PIDS+=($E2E_FLOOD_PID)
}

# e2e_sender_bitrate GROUP PORT COUNT [SECONDS]: the bits per second a sender puts on the ports
# PORT..PORT+COUNT-1, counted by a listener of its own over SECONDS (10 unless told).
e2e_sender_bitrate() {
    python3 "$ORVEX_SOURCE_DIR/tests/e2e/measure_bitrate.py" "$1" "$2" "$3" "${4:-10}"
}
