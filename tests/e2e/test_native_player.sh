#!/usr/bin/env bash
# A globalUrl of another scheme plays in the window's own media player: the picture appears, the
# pipeline manager stops waiting for a stream, and clicks on the video alternate stop and play.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

clip="$E2E_WORK/clip.mp4"
gst-launch-1.0 -q videotestsrc pattern=smpte num-buffers=1800 ! video/x-raw,width=640,height=360,framerate=30/1 \
    ! timeoverlay font-desc="Sans 36" ! x264enc speed-preset=ultrafast ! h264parse ! mp4mux ! filesink location="$clip"

e2e_start_orvex "orvex://open?globalUrl=file://$clip&appLog"
e2e_check "the source goes to the native player" e2e_wait_log "Native video player source:  file:///…/clip.mp4" 30
e2e_check "the window switches to the native player" e2e_wait_log "Video player now is:  native" 30
e2e_check "the pipeline manager stops retrying once the native player is chosen" \
    e2e_wait_log "Using native player: true" 30
e2e_check "the picture is the clip's colour bars" e2e_wait_colour_bars "$E2E_WORK/native.png" 30
e2e_check "the clip plays" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_check "no GStreamer pipeline is built" bash -c "! grep -q 'Creating passthrough pipeline' '$ORVEX_LOG'"

# The click area's own counter starts at 0: the first click plays (already playing), the second stops.
click_x=$((VIDEO_X + VIDEO_W / 2))
click_y=$((VIDEO_Y + VIDEO_H / 2))
xdotool mousemove "$click_x" "$click_y" click 1
e2e_check "the first click plays" e2e_wait_log "Set to Play" 30
sleep 0.5 # apart by more than the double-click interval
xdotool mousemove "$click_x" "$click_y" click 1
e2e_check "the second click stops" e2e_wait_log "Set to Stop" 30
# The last frames may still be on their way to the window when the player stops.
picture_stands_still() { ! e2e_picture_moves "$1" 2; }
e2e_check "the stopped player's picture stands still" e2e_wait_until 30 picture_stands_still "$VIDEO_GEOMETRY"
sleep 0.5 # apart by more than the double-click interval
xdotool mousemove "$click_x" "$click_y" click 1
# A click does its work once the time for a double click has passed.
e2e_wait_log_count "Set to Play" 2 30
e2e_check "a third click plays again" test "$(e2e_log_count 'Set to Play')" -eq 2
e2e_check "the clip moves again" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30

e2e_close_orvex
e2e_end
