#!/usr/bin/env bash
# A sender whose tiny VP8 keyframes claim a picture of 16383x16383 pixels: the viewer refuses the
# stream before its decoder allocates for such pictures, with one log line, no failover (the
# sender keeps sending) and memory as low as for an honest stream.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

python3 "$(dirname "$0")/send_lying_vp8.py" 239.1.1.30 5000 16383 16383 >"$E2E_WORK/lying.log" 2>&1 &
E2E_PIDS+=($!)
gst-launch-1.0 -q audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 \
    ! udpsink host=239.1.1.30 port=5002 auto-multicast=true ttl-mc=0 sync=false >"$E2E_WORK/audio.log" 2>&1 &
E2E_PIDS+=($!)

e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.30:5000&appLog"
e2e_check "the FEC pipeline plays" e2e_wait_log_matching 'got STATE_CHANGED .*PAUSED.*-.*PLAYING' 60
refusal="Refusing a video stream of 16383x16383 pixels before decoding it: more than 8192 a side or 16777216 in all"
e2e_check "the lying stream is refused" e2e_wait_log "$refusal" 60
# Ten seconds more of lying keyframes, 300 of them: the time in which the stream would have time
# to fill the decoder and in which a failover would have come.
sleep 10
e2e_check "with one log line" test "$(e2e_log_count "$refusal")" -eq 1
e2e_check "and no failover" test "$(e2e_log_count "Try failover")" -eq 0
kib=$(e2e_rss_kib "$ORVEX_PID")
e2e_check "resident memory stays low ($((kib / 1024)) MiB)" test "$kib" -gt 0 -a "$kib" -lt $((400 * 1024))

e2e_close_orvex
e2e_end
