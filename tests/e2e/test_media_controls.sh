#!/usr/bin/env bash
# The desktop's media controls (MPRIS 2) on a private session bus, driven with dbus-send: the
# metadata names the event, Volume set is heard through the null sink of a private sound server,
# PlayPause freezes the picture and silences the sound and plays live again, Stop quits the
# viewer with 0; without a session bus the viewer plays on.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_sound_server

mkdir -p "$E2E_WORK/dbus"
bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
    --address="unix:path=$E2E_WORK/dbus/session" 3>"$E2E_WORK/dbus/pid")
E2E_PIDS+=("$(cat "$E2E_WORK/dbus/pid")")
export DBUS_SESSION_BUS_ADDRESS=$bus_address

# player METHOD_OR_PROPERTY_CALL...: a call to the viewer's MPRIS object.
player() {
    timeout 10 dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.orvex /org/mpris/MediaPlayer2 "$@"
}
property() {
    player org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player "string:$1"
}
status_is() { property PlaybackStatus | grep -q "\"$1\""; }
volume_is() { property Volume | grep -q "double $1"; }
# The picture stays the same over three pairs of screenshots a second apart.
picture_still() { ! e2e_picture_moves "$VIDEO_GEOMETRY" 3; }

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&webinar_id=Town%20hall&appLog"
e2e_check "the viewer is on the session bus" e2e_wait_log "The desktop's media controls reach the viewer as" 60
e2e_check "the picture's pipeline plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
metadata=$(property Metadata)
e2e_check "the metadata's title is the event" grep -q '"Town hall"' <<<"$metadata"
e2e_check "the metadata says it is live" grep -q '"Live"' <<<"$metadata"
e2e_check "it plays" status_is Playing
e2e_wait_sound 30 e2e_level_near 0.5
e2e_check "the sound starts at the slider's 50 (RMS $E2E_RMS)" e2e_level_near 0.5 "$E2E_RMS"
e2e_check "Volume reads the slider's 50" volume_is 0.5

player org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume variant:double:1.0 >/dev/null
e2e_check "Volume 1.0 moves the slider to 100" e2e_wait_log "Setting volume inside PipelineManager  100" 30
e2e_wait_sound 30 e2e_level_near 1.0
e2e_check "and plays at the full level (RMS $E2E_RMS)" e2e_level_near 1.0 "$E2E_RMS"
e2e_check "Volume reads 1.0 back" e2e_wait_until 10 volume_is 1

e2e_wait_colour_bars "$E2E_WORK/bars.png" 60
e2e_check "the picture moves while live" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
player org.mpris.MediaPlayer2.Player.PlayPause >/dev/null
e2e_check "PlayPause pauses" status_is Paused
e2e_check "the stream is paused" e2e_wait_log "The stream is paused" 30
sleep 1
e2e_check "the paused picture stands still" picture_still
e2e_wait_sound 30 e2e_silent
e2e_check "the paused sound is silent (RMS $E2E_RMS)" test "$E2E_RMS" -eq 0
player org.mpris.MediaPlayer2.Player.PlayPause >/dev/null
e2e_check "PlayPause plays again" status_is Playing
e2e_check "the picture moves again" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_wait_sound 30 e2e_level_near 1.0
e2e_check "the sound is back (RMS $E2E_RMS)" e2e_level_near 1.0 "$E2E_RMS"

player org.mpris.MediaPlayer2.Player.Stop >/dev/null
e2e_wait_exit "$ORVEX_PID" 30
e2e_check "Stop quits the viewer with 0 (got $E2E_EXIT_CODE)" test "$E2E_EXIT_CODE" = 0

# No session bus: the viewer plays on.
: >"$ORVEX_LOG"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/dbus/none"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "without a session bus the viewer says so" e2e_wait_log "No session bus" 60
e2e_check "and plays on" e2e_wait_colour_bars "$E2E_WORK/bars-no-bus.png" 60
e2e_close_orvex
e2e_end
