#!/usr/bin/env bash
# A desktop player's habits, heard through the null sink of a private sound server: Up and Down
# step the volume by 5, the mouse wheel over the picture or the slider does the same, "m" mutes and
# unmutes; a double click on the picture toggles full screen (under openbox, which honours it).
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_sound_server

e2e_start_window_manager

xdo() { timeout 10 xdotool "$@"; }

# The slider's value V plays at V / 100 of the full level.
# level_becomes PERCENT: waits until what the sink plays is within 5 points of PERCENT of full.
level_becomes() {
    local i rms
    for i in $(seq 20); do
        rms=$(e2e_sound_rms)
        python3 -c "import sys; sys.exit(0 if abs(100 * $rms / $E2E_FULL_RMS - $1) <= 5 else 1)" && return 0
    done
    e2e_log "the level stays at RMS $rms, not $1% of $E2E_FULL_RMS"
    return 1
}

# keys KEY...: presses the keys in the viewer's window.
keys() {
    xdo windowactivate --sync "$WIN_ID" >/dev/null 2>&1
    xdo key --delay 100 "$@"
}

# wheel BUTTON COUNT X Y: turns the wheel (button 4 up, 5 down) COUNT notches over a point.
wheel() {
    xdo mousemove "$3" "$4" click --repeat "$2" --delay 100 "$1"
}

window_size() {
    e2e_window_geometry || return 1
    echo "${WIN_W}x${WIN_H}"
}

# size_becomes SIZE: waits until the window is SIZE.
size_is() { [ "$(window_size)" = "$1" ]; }
size_becomes() {
    e2e_wait_until 30 size_is "$1" && return 0
    e2e_log "the window is $(window_size), not $1"
    return 1
}

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&skin=google&appLog"
e2e_check "the picture's pipeline plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
e2e_check "the main window opens" e2e_wait_window
WIN_ID=$(xdo search --onlyvisible --name '^Orvex$' | head -n1)
e2e_check "the sound starts at the slider's 50" level_becomes 50

keys Down Down Down Down Down Down
e2e_check "six presses of Down set the slider to 20" e2e_wait_log "Mute value via slider:  20" 30
e2e_check "the sound follows to 20%" level_becomes 20
keys Up Up
e2e_check "two presses of Up set the slider to 30" e2e_wait_log "Mute value via slider:  30" 30
e2e_check "the sound follows to 30%" level_becomes 30

picture_x=$((WIN_X + 400))
picture_y=$((WIN_Y + 300))
wheel 4 4 "$picture_x" "$picture_y"
e2e_check "four notches up over the picture set the slider to 50" e2e_wait_log "Mute value via slider:  50" 30
e2e_check "the sound follows to 50%" level_becomes 50
# The slider: right of the 51-pixel mute button, 120 wide, in the 51-pixel toolbar.
wheel 5 2 $((WIN_X + 51 + 60)) $((WIN_Y + WIN_H - 25))
e2e_check "two notches down over the slider set it to 40" e2e_wait_log "Mute value via slider:  40" 30
e2e_check "the sound follows to 40%" level_becomes 40

keys m
e2e_check "m mutes" e2e_wait_log "::mute( true ) - volume element found." 30
e2e_check "muted: silence" level_becomes 0
keys m
e2e_check "m again unmutes: the sound is back at the 40% before the mute" level_becomes 40

windowed=$(window_size)
xdo mousemove "$picture_x" "$picture_y" click --repeat 2 --delay 80 1
e2e_check "a double click on the picture makes the window cover the 1600x900 screen" size_becomes 1600x900
xdo mousemove 400 300 click --repeat 2 --delay 80 1
e2e_check "a second double click gives the window back" size_becomes "$windowed"

e2e_close_orvex
e2e_end
