#!/usr/bin/env bash
# A transport stream with three AAC tracks, English, German and French, each its own sine (440,
# 660 and 880 Hz), heard through the null sink of a private sound server: audioLanguage=deu plays
# the German one, "a" moves on to the French one, the toolbar's menu lists the three languages, and
# a failover to a second endpoint with the same tracks keeps the language chosen, and the next
# start for the same event plays the language picked last.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
e2e_start_sound_server
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

xdo() { timeout 10 xdotool "$@"; }

# plays HZ: whether the null sink plays a sine within 5% of HZ; the frequency heard in $heard.
plays() {
    heard=$(e2e_sound_frequency)
    python3 -c "import sys; sys.exit(0 if abs($heard - $1) <= $1 * 0.05 else 1)"
}
hears() {
    e2e_wait_until 30 plays "$1" && return 0
    e2e_log "the sink plays $heard Hz, not $1 Hz"
    return 1
}

e2e_send_ts_languages 239.1.1.1 5004
first_sender=$E2E_LAST_SENDER
e2e_send_ts_languages 239.1.1.2 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=passthrough://239.1.1.2:5004&audioLanguage=deu&webinar_id=town-hall&appLog"
e2e_check "three audio tracks are found, with their languages" e2e_wait_log_matching 'Audio track 3 .*language fr' 60
# German is chosen as soon as its track is known: on a busy machine the French one may come after.
e2e_check "the German track is chosen" e2e_wait_log_matching "Audio track 2 of [23] plays, language de" 30
e2e_check "the German track's 660 Hz is heard" hears 660

e2e_check "the main window opens" e2e_wait_window
WIN_ID=$(xdo search --onlyvisible --name '^Orvex$' | head -n1)
xdo windowactivate --sync "$WIN_ID" >/dev/null 2>&1
xdo key a
e2e_check "a moves on to the French track" e2e_wait_log "Audio track 3 of 3 plays, language fr" 30
e2e_check "the French track's 880 Hz is heard" hears 880
e2e_check "the switch keeps the slider's level, half the full one (RMS $(e2e_sound_rms))" \
    e2e_wait_sound 10 e2e_level_near 0.5
xdo key a
e2e_check "a again wraps round to the English track" e2e_wait_log "Audio track 1 of 3 plays, language en" 30
e2e_check "the English track's 440 Hz is heard" hears 440
xdo key a
e2e_check "and on to German" hears 660

# The menu: the button left of the Q&A button in the toolbar's middle; its list read back.
e2e_window_geometry
center_x=$((WIN_X + WIN_W / 2))
toolbar_y=$((WIN_Y + WIN_H - 25))
# The captions button is hidden (no captions): the audio button and the Q&A button share the middle.
xdo mousemove $((center_x - 25)) "$toolbar_y" click 1
sleep 1
e2e_screenshot "$E2E_WORK/menu.png"
convert "$E2E_WORK/menu.png" -crop "400x300+$((center_x - 200))+$((WIN_Y + WIN_H - 300))" +repage -colorspace Gray \
    -resize 200% "$E2E_WORK/menu-area.png"
menu_text=$(OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/menu-area.png" - 2>/dev/null | tr '\n' ' ')
e2e_log "the menu reads: $menu_text"
e2e_check "the menu lists English, Deutsch and Français" \
    bash -c "grep -q English <<<'$menu_text' && grep -q Deutsch <<<'$menu_text' && grep -q Fran <<<'$menu_text'"
xdo key Escape

# The first sender stops: the second endpoint's pipeline plays German again.
german_before=$(e2e_log_count "plays, language de")
kill "$first_sender"
e2e_check "the viewer fails over" e2e_wait_log_count 'Creating passthrough pipeline' 2 30
e2e_check "the German track is chosen again after the failover" \
    e2e_wait_log_count "plays, language de" $((german_before + 1)) 30
e2e_check "German is heard after the failover" hears 660
e2e_check "the statistics name the track" e2e_wait_log_matching "Stream statistics:.*audio track de \(2 of 3\)" 30
e2e_close_orvex

# The next start for the same event, without audioLanguage: the last pick (German) beats the
# system's language (English here).
choices="$HOME/.config/Orvex/choices.ini"
e2e_check "the pick is kept in a file of the user's alone" test "$(stat -c %a "$choices")" = 600
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.2:5004&webinar_id=town-hall&appLog&perfLog"
e2e_check "the remembered German track is chosen" e2e_wait_log "plays, language de" 60
e2e_check "German is heard again" hears 660
# The performance record, a minute into the stream, names the track too.
e2e_check "the performance record names the track" e2e_wait_until 120 \
    grep -q '"webinar_id":"town-hall".*"audio_track":"de (2 of 3)"' "$HOME/orvex-app.json"
e2e_close_orvex
e2e_end
