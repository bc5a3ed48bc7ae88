#!/usr/bin/env bash
# CEA-708 closed captions in the H.264 video of a passthrough stream: a stream that carries only
# CEA-708 (DTVCC service 1) shows its caption over the picture with cc=on, and one that carries
# CEA-608 and CEA-708 side by side shows the CEA-608 caption channel 1.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }

# send_captions PORT TEXT MODE [TEXT708]: the caption sender on group 239.1.1.1.
send_captions() {
    /usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_captions.py" 239.1.1.1 "$@" \
        >"$E2E_WORK/sender-captions-$1.log" 2>&1 &
    E2E_PIDS+=($!)
}

send_captions 5004 "Seven oh eight works" 708
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&cc=on&appLog"
e2e_check "the viewer finds the CEA-708 captions" e2e_wait_log "The stream carries closed captions" 120
e2e_check "the CEA-708 caption reads over the picture" e2e_shows_text 60 "seven oh eight works" 4
e2e_close_orvex

send_captions 5006 "Captions work" both "Service one text"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5006&cc=on&appLog"
e2e_check "the viewer finds the captions of the 608 and 708 stream" e2e_wait_log "The stream carries closed captions" 120
e2e_check "the CEA-608 caption reads over the picture" e2e_shows_text 60 "captions work" 4
e2e_close_orvex
e2e_end
