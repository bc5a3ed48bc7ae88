#!/usr/bin/env bash
# Multicast silent from the start: the viewer falls back to an HTTP live stream (HLS, made here with
# hlssink2 and served on 127.0.0.1) in the window's media player, listening for multicast
# meanwhile; the multicast sender starts: the viewer is back on multicast. The two sources show
# different pictures (a blue field, colour bars), and the sound stays at the slider's level on both
# sides, heard through the null sink of a private sound server.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/hlslib.sh"
e2e_begin "$@"
e2e_start_sound_server
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

# Both sources play audiotestsrc's sine; the slider's value V plays at V / 100 of the full level.
# at_slider_level RMS: whether RMS lies within 6 points of the slider's 20.
at_slider_level() { e2e_level_near 0.2 "$1" 0.06; }

# The HTTP live stream: a blue field with a moving clock, and the sine, in one-second segments.
hls="$E2E_WORK/hls"
hls_send "$hls"
e2e_http_server "$hls" 8088
e2e_check "the live playlist has its first segments" e2e_wait_until 60 hls_has_segments "$hls"

# What the centre of the video area shows: "blue" (the HTTP live stream), "bars" (the multicast
# sender's colour bars) or "other".
shows() {
    local shot="$E2E_WORK/shows.png" colour
    e2e_video_area && e2e_screenshot "$shot" || { echo other; return; }
    if e2e_shows_colour_bars "$shot" "$VIDEO_X" "$VIDEO_Y" "$VIDEO_W" "$VIDEO_H" 2>/dev/null; then
        echo bars
        return
    fi
    colour=$(e2e_pixel_colour "$shot" $((VIDEO_X + VIDEO_W / 2)) $((VIDEO_Y + VIDEO_H / 3)))
    python3 - "$colour" <<'PY'
import sys
r, g, b = (int(sys.argv[1][i:i + 2], 16) for i in (1, 3, 5))
print("blue" if b > 150 and r < 90 and g < 130 else "other")
PY
}
picture_is() { [ "$(shows)" = "$1" ]; }

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=$E2E_HTTP_URL/live.m3u8&appLog"
e2e_check "the main window opens" e2e_wait_window 60
# The window takes keys once the viewer has pushed its values into it (slow in a sanitizer build).
e2e_wait_log "Video player now is" 60
WIN_ID=$(timeout 10 xdotool search --onlyvisible --name '^Orvex$' | head -n1)
# Down six times: the slider from its starting 50 to 20, before any switch.
timeout 10 xdotool windowactivate --sync "$WIN_ID" >/dev/null 2>&1
timeout 10 xdotool key --delay 100 Down Down Down Down Down Down
# A slow viewer may have fallen back already, and then the media player takes the level.
e2e_check "the slider is at 20" \
    e2e_wait_log_matching 'Setting volume (inside PipelineManager|on native player:)  20( |$)' 30

e2e_check "the silent multicast stream times out" \
    e2e_wait_log 'busCallback() - element  udpvideo  timed out. Try failover...' 60
e2e_check "the viewer falls back to the unicast stream, counted" \
    e2e_wait_log "Fell back to unicast $E2E_HTTP_URL/live.m3u8 (fallback 1)" 30
e2e_check "the status line says so" e2e_wait_log "Status line: \"Fell back to unicast" 30
e2e_check "it listens for multicast meanwhile" e2e_wait_log 'Listening for multicast on "239.1.1.1:5004"' 30
e2e_check "the HTTP live stream's picture shows" e2e_wait_until 60 picture_is blue
e2e_video_area
e2e_check "and moves" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_wait_sound 60 at_slider_level
e2e_check "the unicast sound is at the slider's 20 (RMS $E2E_RMS of $E2E_FULL_RMS)" at_slider_level "$E2E_RMS"
unicast_rms=$E2E_RMS

e2e_send_ts 239.1.1.1 5004
e2e_check "multicast is back, counted" e2e_wait_log 'Multicast is back on 239.1.1.1:5004 (return 1)' 30
e2e_check "the status line says so" e2e_wait_log "Status line: \"Multicast is back" 30
e2e_check "the multicast sender's colour bars show" e2e_wait_until 60 picture_is bars
e2e_check "the media player stopped: one stream plays into the sound server" \
    e2e_wait_until 30 bash -c '[ "$(pactl list short sink-inputs | wc -l)" -eq 1 ]'
e2e_wait_sound 60 at_slider_level
multicast_rms=$E2E_RMS
e2e_check "the multicast sound is at the slider's 20 too (RMS $multicast_rms; unicast $unicast_rms)" \
    at_slider_level "$multicast_rms"
e2e_check "the listener stopped" e2e_wait_log 'No longer listening for multicast on "239.1.1.1:5004"' 30

e2e_close_orvex
e2e_end
