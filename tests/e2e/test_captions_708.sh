#!/usr/bin/env bash
# CEA-708 closed captions in the H.264 video of a passthrough stream: a stream that carries only
# CEA-708 (DTVCC service 1) shows its caption over the picture with cc=on, and a screen reader
# meets it as an alert; one that carries
# CEA-608 and CEA-708 side by side shows CEA-608 caption channel 1 first, its caption-track menu
# lists both, a pick of service 1 shows that service's text, and the next start for the same event
# shows it again. A stream that names its tracks' languages (caption service descriptor) shows
# them in the menu, and cc=es shows the Spanish track from the start.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }
# A screen reader's view: the caption shown is an alert that reads it.
e2e_start_accessibility_bus
atspi() {
    timeout 60 /usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/accessibility_bus.py" "$(basename "$ORVEX_BIN")" "$@"
}

# send_captions PORT TEXT MODE [TEXT708]: the caption sender on group 239.1.1.1.
send_captions() {
    /usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_captions.py" 239.1.1.1 "$@" \
        >"$E2E_WORK/sender-captions-$1.log" 2>&1 &
    E2E_PIDS+=($!)
}

# menu_text NAME: opens the caption-track menu (the button right of the toolbar's middle, after the
# captions button) and reads it; the screenshot in NAME.png.
menu_text() {
    e2e_window_geometry
    # The controls may have faded over the picture: a move brings them back before the click.
    e2e_wake_controls
    xdotool mousemove $((WIN_X + WIN_W / 2 + 25)) $((WIN_Y + WIN_H - 25)) click 1
    sleep 1
    e2e_screenshot "$E2E_WORK/$1.png"
    # The menu alone, which opens over the toolbar's middle (the caption above it would confuse the reading).
    convert "$E2E_WORK/$1.png" -crop "240x88+$((WIN_X + WIN_W / 2 - 5))+$((WIN_Y + WIN_H - 92))" +repage \
        -colorspace Gray -resize 200% "$E2E_WORK/$1-area.png"
    OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/$1-area.png" - 2>/dev/null | tr '\n' ' '
}

send_captions 5004 "Seven oh eight works" 708
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&cc=on&appLog"
e2e_check "the viewer finds the CEA-708 captions" e2e_wait_log "The stream carries closed captions" 120
e2e_check "the CEA-708 caption reads over the picture" e2e_shows_text 60 "seven oh eight works" 4
e2e_check "a screen reader meets the caption as an alert" \
    e2e_wait_until 30 atspi check alert "Seven oh eight works" "name~^Seven oh eight works$"
e2e_close_orvex

send_captions 5006 "Captions work" both "Service one text"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5006&cc=on&webinar_id=board&appLog"
e2e_check "the viewer finds the captions of the 608 and 708 stream" e2e_wait_log "The stream carries closed captions" 120
e2e_check "the CEA-608 caption reads over the picture" e2e_shows_text 60 "captions work" 4

# The toolbar's middle: the captions button, then the caption-track button (no audio choice, no Q&A).
menu_text=$(menu_text menu)
e2e_log "the menu reads: $menu_text"
e2e_check "the menu lists CC1 and service 1" bash -c "grep -qiE 'cc[1il]' <<<'$menu_text' && grep -q 'Service 1' <<<'$menu_text'"
# With both tracks in the menu, CC1 (the first) is still the one that shows: the log names a track
# only when the choice changes, and service 1 may come in a later batch than CC1.
e2e_check "both tracks are known, CC1 showing" \
    bash -c "grep 'Caption track' '$ORVEX_LOG' | tail -n 1 | grep -q 'Caption track CC1 shows'"
xdotool key Down Down Return
e2e_check "the pick of service 1 reaches the viewer" e2e_wait_log 'Caption track S1 shows' 30
e2e_check "service 1's caption reads over the picture" e2e_shows_text 60 "service one text" 4
e2e_close_orvex

: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5006&cc=on&webinar_id=board&appLog"
e2e_check "the next start for the event shows service 1 again" e2e_wait_log 'Caption track S1 shows' 120
e2e_close_orvex

send_captions 5008 "Captions work" both "Texto del servicio" "eng:CC1,spa:S1"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5008&cc=es&appLog"
e2e_check "cc=es shows the Spanish track the stream names" e2e_wait_log 'Caption track S1 shows' 120
e2e_check "the Spanish caption reads over the picture" e2e_shows_text 60 "texto del servicio" 4
menu_text=$(menu_text menu-languages)
e2e_log "the menu reads: $menu_text"
e2e_check "the menu names the tracks' languages" \
    bash -c "grep -q 'English' <<<'$menu_text' && grep -q 'Espa' <<<'$menu_text' && grep -q 'service 1' <<<'$menu_text'"
xdotool key Escape
e2e_close_orvex
e2e_end
