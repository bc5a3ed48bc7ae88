#!/usr/bin/env bash
# The window as a screen reader meets it on the real accessibility bus (AT-SPI, through pyatspi):
# the status line is an alert whose text is heard when it shows and when it changes; the mute
# button is found by its name and role and pressed through the bus, and the sound stops, heard
# through the null sink of a private sound server; the button then says that the sound is off.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_sound_server
e2e_start_accessibility_bus
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

# pyatspi is Debian's: the system's Python, whatever else is first on the PATH. The bus names the
# application after its program file.
atspi() {
    timeout 60 /usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/accessibility_bus.py" "$(basename "$ORVEX_BIN")" "$@"
}

# heard EVENT ROLE NAME: waits until the listener has heard EVENT from the object of ROLE whose
# name begins with NAME.
events="$E2E_WORK/events.log"
heard() {
    e2e_wait_log "$1"$'\t'"$2"$'\t'"$3" 30 "$events"
}

# Listening before the viewer starts, as a screen reader does: the viewer learns of it when it
# registers and sends its events from then on.
atspi listen >"$events" 2>"$E2E_WORK/listener.stderr" &
E2E_PIDS+=($!)
e2e_wait_log listening 60 "$events" || { e2e_fail "the listener registers with the accessibility registry"; e2e_end; }

# No sender yet: the status line says that the viewer connects, then that no signal comes.
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the viewer's window is on the accessibility bus" e2e_wait_until 60 atspi check frame Orvex
e2e_check "the status line is an alert that reads its text" \
    e2e_wait_until 30 atspi check alert '*' 'name~^(Connecting to|No signal from) 239\.1\.1\.1:5004'
e2e_check "the status line is announced when it shows" \
    heard object:state-changed:showing alert "Connecting to 239.1.1.1:5004"
e2e_check "the status line's new text is announced" \
    heard object:property-change:accessible-name alert "No signal from 239.1.1.1:5004"

e2e_send_ts 239.1.1.1 5004
e2e_check "the stream plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
e2e_wait_sound 30 e2e_level_near 0.5
e2e_check "the sound plays at the slider's starting 50 (RMS $E2E_RMS of $E2E_FULL_RMS)" e2e_level_near 0.5 "$E2E_RMS"

e2e_check "the mute button is a push button named Mute that says the sound is on" \
    atspi check "push button" Mute "description=The sound is on" state=!checked actions=Press
e2e_check "the volume slider gives its value" \
    atspi check slider Volume value=50 "description=50 of 100"

e2e_check "the mute button is pressed through the bus" atspi do "push button" Mute Press
e2e_check "the press reaches the pipeline" e2e_wait_log "::mute( true ) - volume element found." 30
e2e_wait_sound 30 e2e_silent
e2e_check "the sound stops (RMS $E2E_RMS)" e2e_silent "$E2E_RMS"
e2e_check "the mute button says the sound is off" \
    e2e_wait_until 30 atspi check "push button" Mute "description=The sound is off" state=checked
e2e_check "the change of its description is announced" \
    heard object:property-change:accessible-description "push button" Mute

e2e_check "pressed again through the bus" atspi do "push button" Mute Press
e2e_wait_sound 30 e2e_level_near 0.5
e2e_check "the sound is back at the slider's 50 (RMS $E2E_RMS of $E2E_FULL_RMS)" e2e_level_near 0.5 "$E2E_RMS"
e2e_check "the mute button says the sound is on again" \
    e2e_wait_until 30 atspi check "push button" Mute "description=The sound is on" state=!checked

e2e_close_orvex
e2e_end
