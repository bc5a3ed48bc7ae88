#!/usr/bin/env bash
# Closed captions carried in the H.264 video of a passthrough stream: a launch with cc=on shows the
# sender's CEA-608 captions over the picture, the captions button hides and shows them again, and
# a stream without captions shows no captions button.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }

# The middle of the toolbar, where the captions button sits alone (no Q&A page is given); without
# a button it is one colour.
toolbar_middle() {
    e2e_window_geometry || return 1
    echo "40x31+$((WIN_X + WIN_W / 2 - 20))+$((WIN_Y + WIN_H - 41))"
}

button_shown() {
    local stddev
    e2e_wake_controls
    e2e_screenshot "$E2E_WORK/toolbar.png"
    stddev=$(e2e_region_stddev "$E2E_WORK/toolbar.png" "$(toolbar_middle)")
    python3 -c "import sys; sys.exit(0 if float('$stddev') > 0.02 else 1)"
}

button_hidden() { ! button_shown; }

# No caption text anywhere in the video area for a few reads (the sender shows it again every 4 s,
# and a shown caption stays until the next).
caption_absent() {
    local i
    for i in 1 2 3 4 5 6; do
        grep -q "captions work" <<<"$(e2e_video_text 4)" && return 1
        sleep 0.7
    done
    return 0
}

/usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_captions.py" 239.1.1.1 5004 "Captions work" popon \
    >"$E2E_WORK/sender-captions.log" 2>&1 &
E2E_PIDS+=($!)
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&cc=on&appLog"
e2e_check "the viewer finds the captions in the stream" e2e_wait_log "The stream carries closed captions" 120
e2e_check "the caption reads over the picture" e2e_shows_text 60 "captions work" 4
e2e_screenshot "$E2E_WORK/captions.png"
e2e_check "the captions button shows" button_shown

# The captions button, left of the middle (the Q&A button beside it stays hidden).
e2e_window_geometry
cc_x=$((WIN_X + WIN_W / 2))
cc_y=$((WIN_Y + WIN_H - 25))
clicks=$(e2e_log_count "Window width: ")
xdotool mousemove "$cc_x" "$cc_y" click 1
e2e_check "the captions button takes the click" e2e_wait_log_count "Window width: " $((clicks + 1)) 30
# A busy machine may draw the frame without the caption a while after the click.
e2e_check "the captions button hides the captions" e2e_wait_until 30 caption_absent
xdotool mousemove "$cc_x" "$cc_y" click 1
e2e_check "the captions button shows them again" e2e_shows_text 20 "captions work" 4

# A screen-sized window (what full screen gives): the captions grow with the picture and still read.
screen_sized() {
    e2e_window_geometry && [ "${WIN_W}x${WIN_H}" = "1600x900" ]
}
window=$(timeout 10 xdotool search --onlyvisible --name '^Orvex$' | head -n1)
timeout 10 xdotool windowmove "$window" 0 0 windowsize "$window" 1600 900
e2e_check "the window covers the screen" e2e_wait_until 20 screen_sized
e2e_check "the caption reads in a screen-sized window" e2e_shows_text 20 "captions work" 4
e2e_close_orvex

# A stream without captions: no captions button, nothing over the picture.
e2e_send_ts 239.1.1.2 5006
cp "$ORVEX_LOG" "$E2E_WORK/orvex-app-captions.log"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.2:5006&cc=on&appLog"
e2e_check "the stream without captions plays" e2e_wait_log "shows a picture" 120
sleep 3
e2e_check "no captions are reported" bash -c "! grep -q 'The stream carries closed captions' '$ORVEX_LOG'"
e2e_check "no captions button shows" button_hidden
e2e_close_orvex
e2e_end
