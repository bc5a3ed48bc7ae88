#!/usr/bin/env bash
# A viewer whose window draws without OpenGL (the software renderer's image output, chosen at its
# start for a multicast-only launch) cannot show the window's media player. A later launch that adds
# a unicast endpoint does not leave it at a black picture: once multicast falls silent, that
# endpoint fails as one that cannot start, with the reason on the status line, and the viewer goes
# on to the next one.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the window draws through the image output" \
    e2e_wait_log "The window shows the video through the software scene graph" 60
e2e_check "the stream plays" e2e_wait_log "shows a picture" 60

"$ORVEX_BIN" "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=http://127.0.0.1:8099/live.m3u8" \
    >>"$E2E_WORK/relaunch.stdout" 2>&1
e2e_check "the running viewer takes the later launch" \
    e2e_wait_log_matching 'failoverUrl.*127\.0\.0\.1:8099' 30
kill "$E2E_LAST_SENDER"
e2e_check "multicast falls silent and the viewer moves to the unicast endpoint" \
    e2e_wait_log 'Playing unicast' 60
e2e_check "which fails with its reason" \
    e2e_wait_log_matching 'cannot be played: .*this window shows video without OpenGL, which the web player needs' 30
e2e_check "the status line says why" \
    e2e_wait_log_matching 'Status line: .*this window shows video without OpenGL' 30
e2e_check "the window's media player was never asked to play" \
    bash -c "! grep -q 'Unicast stream: .*8099' '$ORVEX_LOG'"
e2e_close_orvex
e2e_end
