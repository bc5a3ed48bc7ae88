#!/usr/bin/env bash
# What the user hears follows the slider and the mute button for every pipeline: half the level at
# the slider's starting 50, silence across a failover while muted, and unmuting (by the button or
# "m") brings back the level heard before the mute: 30 after the failover, then 40.
# The viewer plays into the null sink of a private sound server, which a volume mixer would show
# as the viewer's: its stream carries the application's name and icon and the role "video".
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_sound_server
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

# wait_for_playing COUNT: waits until COUNT pipelines have gone to PLAYING.
wait_for_playing() {
    e2e_wait_log_count 'busCallback(): got STATE_CHANGED  PAUSED - PLAYING' "$1" 30
}

# check_stream_named PIPELINE: checks the properties of the one stream that plays into the sound server.
check_stream_named() {
    local inputs property
    inputs=$(pactl list sink-inputs)
    e2e_check "the $1 pipeline plays one stream into the sound server" \
        test "$(grep -c '^Sink Input #' <<<"$inputs")" = 1
    for property in 'application.name = "Orvex"' 'application.icon_name = "org.orvex.Orvex"' 'media.role = "video"'; do
        e2e_check "the $1 pipeline's stream carries $property" grep -qF -- "$property" <<<"$inputs"
    done
}

e2e_send_fec 239.1.1.1 5000
fec_sender=$E2E_LAST_SENDER
e2e_send_ts 239.1.1.2 5004
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000&failoverUrl=passthrough://239.1.1.2:5004&timeout=2&appLog"
e2e_check "the FEC stream's audio is linked" e2e_wait_log "pad_added_cb() - media type:  audio" 60
e2e_check "the FEC pipeline plays" wait_for_playing 1
e2e_wait_sound 30 e2e_level_near 0.5
rms=$E2E_RMS
e2e_check "the sound plays at the slider's starting 50: about half the full level (RMS $rms of $E2E_FULL_RMS)" \
    e2e_level_near 0.5 "$rms"
check_stream_named FEC

e2e_wait_window
WIN_ID=$(timeout 10 xdotool search --onlyvisible --name '^Orvex$' | head -n1)
# keys KEY...: presses the keys in the viewer's window.
keys() {
    timeout 10 xdotool windowactivate --sync "$WIN_ID" >/dev/null 2>&1
    timeout 10 xdotool key --delay 100 "$@"
}
# level_near FRACTION RMS: within 0.05 of FRACTION of the full level, so that 30 and 40 differ.
level_near() { e2e_level_near "$1" "$2" 0.05; }
keys Down Down Down Down
e2e_wait_sound 30 level_near 0.3
rms=$E2E_RMS
e2e_check "four steps down: the level of the slider's 30 (RMS $rms)" level_near 0.3 "$rms"

mute_x=$((WIN_X + 25))
mute_y=$((WIN_Y + WIN_H - 25))
xdotool mousemove "$mute_x" "$mute_y" click 1
e2e_check "the mute button reaches the pipeline" e2e_wait_log "::mute( true ) - volume element found." 30
e2e_wait_sound 30 e2e_silent
rms=$E2E_RMS
e2e_check "muted: silence (RMS $rms)" test "$rms" -eq 0

# The FEC sender stops; the viewer fails over to the passthrough stream, which plays muted.
kill "$fec_sender"
e2e_check "the viewer fails over" e2e_wait_log "Creating passthrough pipeline" 30
e2e_check "the failover pipeline plays" wait_for_playing 2
plays_into_sound_server() { [ "$(pactl list short sink-inputs | wc -l)" -ge 1 ]; }
e2e_check "the failover pipeline plays into the sound server" e2e_wait_until 30 plays_into_sound_server
check_stream_named passthrough
# The new pipeline starts muted: no waiting for silence here.
rms=$(e2e_sound_rms)
e2e_check "still muted after the failover: silence (RMS $rms)" test "$rms" -eq 0

xdotool mousemove "$mute_x" "$mute_y" click 1
e2e_check "unmuting reaches the pipeline" e2e_wait_log "::mute( false ) - volume element found." 30
e2e_wait_sound 30 level_near 0.3
rms=$E2E_RMS
e2e_check "unmuted: the level before the mute, 30, is back (RMS $rms of $E2E_FULL_RMS)" level_near 0.3 "$rms"

keys Up Up
e2e_wait_sound 30 level_near 0.4
keys m
e2e_wait_sound 30 e2e_silent
rms=$E2E_RMS
e2e_check "m at 40 mutes (RMS $rms)" test "$rms" -eq 0
keys m
e2e_wait_sound 30 level_near 0.4
rms=$E2E_RMS
e2e_check "m again: the level before the mute, 40, is back (RMS $rms)" level_near 0.4 "$rms"

e2e_close_orvex

# The window's own media player (a clip with sound) plays outside the pipelines: its stream carries
# the program's name as the sound server knows the process.
clip="$E2E_WORK/clip.mp4"
gst-launch-1.0 -q mp4mux name=mux ! filesink location="$clip" \
    videotestsrc num-buffers=900 ! video/x-raw,width=320,height=180,framerate=30/1 \
    ! x264enc speed-preset=ultrafast ! h264parse ! queue ! mux. \
    audiotestsrc num-buffers=1300 ! audioconvert ! avenc_aac ! aacparse ! queue ! mux.
e2e_start_orvex "orvex://open?globalUrl=file://$clip"
e2e_check "the media player plays into the sound server" e2e_wait_until 60 plays_into_sound_server
e2e_check "the media player's stream carries application.name = \"Orvex\"" \
    grep -qF 'application.name = "Orvex"' <<<"$(pactl list sink-inputs)"
e2e_close_orvex
e2e_end
