#!/usr/bin/env bash
# The window speaks the user's language: with LANGUAGE=de the status line over the video reads in
# German, while the log keeps its English lines; without a known language it stays English. Under
# LANGUAGE=de, fr and es the status line says two causes of silence (a group that never arrives, no multicast
# route) with no English word left in it; under fr the statistics card, its diagnostics button and
# the quit button read in French.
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

# A picture under LANGUAGE=fr: the statistics card's rows and its diagnostics button, and the quit
# button's label, read in French.
card_says() { grep -qE -- "$1" <<<"$(e2e_statistics_card_text fra)"; }
quit_label() {
    e2e_window_geometry || return 1
    e2e_screenshot "$E2E_WORK/quit.png"
    convert "$E2E_WORK/quit.png" -crop "120x51+$((WIN_X + WIN_W - 132))+$((WIN_Y + WIN_H - 58))" +repage -colorspace Gray \
        -negate -resize 400% "$E2E_WORK/quit-text.png"
    OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/quit-text.png" - -l fra --psm 7 2>/dev/null | tr 'A-Z\n' 'a-z '
}
e2e_send_ts 239.1.1.3 5004
: >"$ORVEX_LOG"
LANGUAGE=fr LANG=C.UTF-8 e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.3:5004&appLog"
e2e_check "fr: the stream plays" e2e_wait_log "shows a picture" 60
e2e_wake_controls
label=$(quit_label)
e2e_check "fr: the quit button says Terminer (reads '$label')" grep -q "terminer" <<<"$label"
for click in 1 2; do
    timeout 10 xdotool mousemove $((WIN_X + 400)) $((WIN_Y + 400)) click 1
    sleep 0.5
done
e2e_check "fr: the statistics card's rows read in French" e2e_wait_until 20 card_says "d.bit.*re.us"
e2e_check "fr: its diagnostics button says Copier le diagnostic, whole" e2e_wait_until 20 card_says "copier le diagnostic"
e2e_close_orvex

# Words of the English status texts that none of the translations uses.
# ("no" is Spanish too.)
ENGLISH_WORDS='\b(from|the|for|this|may|be|silent|packets|packet|network|retrying|trying|of|cannot|receive|joined|reached)\b'
# says_cause LANGUAGE OCR_LANGUAGE CAUSE_REGEX: the viewer, started in LANGUAGE with no sender,
# shows a silence whose words match CAUSE_REGEX and hold no English word.
says_cause() {
    local text
    : >"$ORVEX_LOG"
    LANGUAGE=$1 LANG=C.UTF-8 e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&timeout=3&appLog"
    E2E_OCR_LANGUAGE=$2 e2e_shows_text 60 "$3"
    text=$(E2E_OCR_LANGUAGE=$2 e2e_video_text)
    e2e_close_orvex >/dev/null
    e2e_log "$1 reads: $text"
    grep -qE -- "$3" <<<"$text" && ! grep -qiE -- "$ENGLISH_WORDS" <<<"$text"
}
# language, tesseract's language, the words for a group that never arrives, the missing route's words
causes=(
    "de deu kein.signal.von.239.1.1.1:5004.*kein.paket.dieser.gruppe keine.netzwerkroute"
    "fr fra aucun.signal.de.239.1.1.1:5004.*aucun.paquet.de.ce.groupe aucune.route"
    "es spa sin.se.al.de.239.1.1.1:5004.*ning.n.paquete.de.este.grupo ninguna.ruta"
)
for row in "${causes[@]}"; do
    read -r language ocr silent no_route <<<"$row"
    tesseract --list-langs 2>/dev/null | grep -qx "$ocr" || { e2e_fail "tesseract reads $ocr (scripts/deps.sh)"; continue; }
    e2e_check "$language: a group that never arrives, said without English words" says_cause "$language" "$ocr" "$silent"
    ip route del 224.0.0.0/4 dev lo
    e2e_check "$language: no multicast route, said without English words" says_cause "$language" "$ocr" "$no_route"
    ip route add 224.0.0.0/4 dev lo
done
e2e_end
