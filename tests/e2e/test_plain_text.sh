#!/usr/bin/env bash
# Words from outside stay words on screen: CEA-608 caption rows that spell an <img> tag naming a
# local picture, and an HTTP reason phrase from the unicast server with <img> and <font> markup,
# read back literally (OCR); the local picture never shows and no request for the remote one
# reaches the test's HTTP server.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }

# The local picture a caption names, in a colour neither the colour bars nor the text have. A
# caption row holds 32 characters: the picture's folder gets a short name in /tmp.
PICTURE_COLOUR="#ff8000"
mkdir -p "$E2E_WORK/pictures"
convert -size 400x300 "xc:$PICTURE_COLOUR" "$E2E_WORK/pictures/a.png"
short=/tmp/o$$
ln -sfn "$E2E_WORK/pictures" "$short"
trap 'rm -f "$short"; _e2e_cleanup' EXIT

requests="$E2E_WORK/requests.log"
: >"$requests"
python3 "$(dirname "$0")/endless_http.py" 8766 "$requests" \
    '<img src="http://127.0.0.1:8766/b.png"> <font color="#ff8000" size="7">Call 555-0100</font>' \
    >"$E2E_WORK/http.log" 2>&1 &
E2E_PIDS+=($!)

# Pixels of the picture's colour in a screenshot.
picture_pixels() {
    convert "$1" -fuzz 8% -fill black +opaque "$PICTURE_COLOUR" -fill white -opaque "$PICTURE_COLOUR" \
        -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}

/usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_captions.py" 239.1.1.1 5004 \
    "$(printf '<img width="400" height="300"\nsrc="file://%s/a.png">' "$short")" popon \
    >"$E2E_WORK/sender-captions.log" 2>&1 &
E2E_PIDS+=($!)
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&cc=on&appLog"
e2e_check "the viewer finds the captions in the stream" e2e_wait_log "The stream carries closed captions" 120
e2e_check "the caption's tag reads as text over the picture" e2e_shows_text 60 "img.*width.*a\.png" 3
e2e_screenshot "$E2E_WORK/caption.png"
pixels=$(picture_pixels "$E2E_WORK/caption.png")
e2e_check "the local picture the caption names does not show ($pixels pixels of its colour)" test "$pixels" -lt 50
e2e_close_orvex

cp "$ORVEX_LOG" "$E2E_WORK/orvex-app-captions.log"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=http://127.0.0.1:8766/fail/live.m3u8&appLog"
e2e_check "the unicast server is asked for the stream" e2e_wait_until 60 grep -q "GET /fail/" "$requests"
e2e_check "the reason phrase's markup reads as text on the status line" e2e_shows_text 60 "font.*call 555-0100.*font"
e2e_screenshot "$E2E_WORK/reason.png"
pixels=$(picture_pixels "$E2E_WORK/reason.png")
e2e_check "the reason phrase's font colour is not drawn ($pixels pixels of it)" test "$pixels" -lt 50
sleep 2
e2e_check "no request for the reason phrase's picture reached the server" bash -c "! grep -q 'b\.png' '$requests'"
e2e_close_orvex
e2e_end
