#!/usr/bin/env bash
# The unicast fallback plays, then its server stalls: every segment stops after its first
# kilobyte, at every retry. The picture stands still; 20 s later the stream has failed, with a log
# line, a status line that says why and a failover counted like any other.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

hls="$E2E_WORK/hls"
mkdir -p "$hls"
gst-launch-1.0 -q hlssink2 name=hls location="$hls/seg%05d.ts" playlist-location="$hls/live.m3u8" \
        target-duration=1 max-files=20 playlist-length=5 \
    videotestsrc is-live=true pattern=solid-color foreground-color=0xff2050c0 \
    ! video/x-raw,width=640,height=360,framerate=30/1 ! timeoverlay font-desc="Sans 36" \
    ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=800 ! h264parse ! hls.video \
    >"$E2E_WORK/sender-hls.log" 2>&1 &
E2E_PIDS+=($!)
stall_mark="$E2E_WORK/stall"
python3 "$(dirname "$0")/stalling_hls.py" "$hls" 8089 "$stall_mark" >"$E2E_WORK/http.log" 2>&1 &
E2E_PIDS+=($!)
has_segments() { [ "$(grep -c '^seg' "$hls/live.m3u8" 2>/dev/null)" -ge 3 ]; }
e2e_check "the live playlist has its first segments" e2e_wait_until 60 has_segments

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=http://127.0.0.1:8089/live.m3u8&appLog"
e2e_check "the viewer falls back to the unicast stream" \
    e2e_wait_log "Fell back to unicast http://127.0.0.1:8089/live.m3u8 (fallback 1)" 60
e2e_check "its picture shows" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60

touch "$stall_mark"
stalled_at=$SECONDS
e2e_check "once the server stalls, the stream fails" \
    e2e_wait_log 'cannot be played: "no progress for 20 s"' 90
e2e_log "failed $((SECONDS - stalled_at)) s after the stall"
e2e_check "the status line says why" \
    e2e_wait_log_matching 'Status line: .*live.m3u8: no progress for 20 s' 10
e2e_check "and the next endpoint is tried" \
    e2e_wait_log_matching 'Stream "http://127.0.0.1:8089/live.m3u8" failed: "no progress for 20 s"' 10

e2e_close_orvex
e2e_end
