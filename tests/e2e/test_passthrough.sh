#!/usr/bin/env bash
# A passthrough stream plays in the real viewer: moving video with the sender's picture, survival of
# garbage datagrams, and mute and volume from the window reaching the pipeline.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
send() { python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_datagrams.py" "$@"; }

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the pipeline is handed to the video element" e2e_wait_log "Set pipeline in VideoElement" 30
e2e_check "the pipeline plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 30
e2e_check "the picture is the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/play.png" 30
e2e_check "the picture moves inside the video area" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_check "playback starts without a GStreamer error" bash -c "! grep -q 'ERROR from element' '$ORVEX_LOG'"
e2e_check "statistics are counted" e2e_wait_log "Wiring update and onStatistics together" 1

# Garbage on the stream's port: random bytes of every size, short and 64 KiB datagrams.
send 239.1.1.1 5004 2000 65507
send 239.1.1.1 5004 2000 12
send 239.1.1.1 5004 200 0
# The next statistics line comes after the garbage has gone through the pipeline.
statistics=$(e2e_log_count "Stream statistics:")
e2e_wait_log_count "Stream statistics:" $((statistics + 1)) 30
e2e_check "the viewer survives garbage datagrams" kill -0 "$ORVEX_PID"
e2e_check "the picture keeps going after the garbage" e2e_picture_moves "$VIDEO_GEOMETRY"

# Mute button at the toolbar's left end: toggling sends mute, then the volume line 0; again unmute and 50.
mute_x=$((WIN_X + 25))
mute_y=$((WIN_Y + WIN_H - 25))
xdotool mousemove "$mute_x" "$mute_y" click 1
e2e_check "the mute button reaches the pipeline" e2e_wait_log "::mute( true ) - volume element found." 30
e2e_check "the volume 0 reaches the pipeline" e2e_wait_log 'Setting volume inside PipelineManager  0 ( "0" )' 30
# The starting volume 50 reached the pipeline already; unmuting sends it once more.
halves=$(e2e_log_count "::volume( 0.5 ) - volume element found.")
xdotool mousemove "$mute_x" "$mute_y" click 1
e2e_check "unmuting reaches the pipeline" e2e_wait_log "::mute( false ) - volume element found." 30
e2e_check "the volume 50 reaches the pipeline" \
    e2e_wait_log_count "::volume( 0.5 ) - volume element found." $((halves + 1)) 30
e2e_check "no volume line is logged as text" bash -c "! grep -q 'setVolume(' '$ORVEX_LOG'"

e2e_close_orvex
e2e_end
