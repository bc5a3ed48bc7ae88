#!/usr/bin/env bash
# The unicast fallback plays, then its server stalls: every segment stops after its first
# kilobyte, at every retry. The picture stands still; 20 s later the stream has failed, with a log
# line, a status line that says why and a failover counted like any other.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/hlslib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

hls="$E2E_WORK/hls"
hls_send "$hls"
stall_mark="$E2E_WORK/stall"
python3 "$(dirname "$0")/stalling_hls.py" "$hls" 8089 "$stall_mark" >"$E2E_WORK/http.log" 2>&1 &
E2E_PIDS+=($!)
e2e_check "the live playlist has its first segments" e2e_wait_until 60 hls_has_segments "$hls"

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
