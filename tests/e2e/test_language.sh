#!/usr/bin/env bash
# The window speaks the user's language: with LANGUAGE=de the status line over the video reads in
# German, while the log keeps its English lines; without a known language it stays English.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }
tesseract --list-langs 2>/dev/null | grep -qx deu || { e2e_fail "tesseract reads German (scripts/deps.sh)"; e2e_end; }

# No sender: the viewer keeps connecting and then reports the silence.
LANGUAGE=de LANG=C.UTF-8 e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&timeout=3&appLog"
export E2E_OCR_LANGUAGE=deu
e2e_check "the status line reads in German" e2e_shows_text 60 "(verbindung mit|kein signal von) 239\.1\.1\.1:5004"
e2e_check "the log says it in English" e2e_wait_log "Status shown: Connecting to 239.1.1.1:5004…" 5
e2e_check "the log names the chosen language" e2e_wait_log "Window texts in \"de\"" 1
e2e_close_orvex

: >"$ORVEX_LOG"
export E2E_OCR_LANGUAGE=eng
LANGUAGE=ja LANG=C.UTF-8 e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&timeout=3&appLog"
e2e_check "a language without a translation reads in English" \
    e2e_shows_text 30 "(connecting to|no signal from) 239\.1\.1\.1:5004"
e2e_close_orvex
e2e_end
