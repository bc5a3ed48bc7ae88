#!/usr/bin/env bash
# Tab through the window as a keyboard user with a screen reader hears it on the real accessibility
# bus (AT-SPI, through pyatspi), with both web panels given and closed: every focus stop is a
# control whose name says what it shows, visible on screen, the walk goes round the toolbar without
# a hidden stop, the closed panels and their pages are not reported visible (a page shows once its
# panel opens, and hides again as it closes), and "m" works at every stop.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_accessibility_bus
e2e_start_window_manager

atspi() {
    timeout 60 /usr/bin/python3 "$ORVEX_SOURCE_DIR/tests/e2e/accessibility_bus.py" "$(basename "$ORVEX_BIN")" "$@"
}
events="$E2E_WORK/events.log"
atspi listen >"$events" 2>"$E2E_WORK/listener.stderr" &
E2E_PIDS+=($!)
e2e_wait_log listening 60 "$events" || { e2e_fail "the listener registers with the accessibility registry"; e2e_end; }

mkdir -p "$E2E_WORK/web"
for page in captions questions; do
    echo "<!DOCTYPE html><html><head><title>The $page page</title></head><body>$page</body></html>" >"$E2E_WORK/web/$page.html"
done
e2e_http_server "$E2E_WORK/web"

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&ccUrl=$E2E_HTTP_URL/captions.html&qaUrl=$E2E_HTTP_URL/questions.html&appLog"
e2e_check "the viewer's window is on the accessibility bus" e2e_wait_until 60 atspi check frame Orvex
e2e_check "the stream plays" e2e_wait_log "shows a picture" 60
WIN_ID=$(timeout 10 xdotool search --onlyvisible --name '^Orvex$' | head -n1)
timeout 10 xdotool windowactivate --sync "$WIN_ID" >/dev/null 2>&1

# focus_events: how many objects have said that they took the focus.
focus_events() { grep -c $'^object:state-changed:focused\t.*\t1\t' "$events"; }
# last_stop: "ROLE<tab>NAME" of the object that last took the focus.
last_stop() { grep $'^object:state-changed:focused\t.*\t1\t' "$events" | tail -n1 | cut -f2,3; }

stops=()
bad=()
mutes=0
for i in $(seq 1 8); do
    before=$(focus_events)
    timeout 10 xdotool key Tab
    if ! e2e_wait_until 10 bash -c "[ \$(grep -c \$'^object:state-changed:focused\t.*\t1\t' '$events') -gt $before ]"; then
        bad+=("Tab $i: no object took the focus")
        continue
    fi
    stop=$(last_stop)
    stops+=("$stop")
    IFS=$'\t' read -r role name <<<"$stop"
    [ -n "$name" ] || bad+=("Tab $i: $role without a name")
    atspi check "$role" "$name" state=showing state=visible >/dev/null 2>&1 || bad+=("Tab $i: $role '$name' is not on screen")
    # "m" works wherever the focus stands: it mutes and unmutes.
    count=$(e2e_log_count "toggleMute()")
    timeout 10 xdotool key m
    sleep 0.3
    timeout 10 xdotool key m
    e2e_wait_until 10 bash -c "[ \$(grep -c 'Mute value via slider' '$ORVEX_LOG') -ge $((mutes + 2)) ]" && mutes=$((mutes + 2)) \
        || bad+=("Tab $i: m did nothing at $role '$name'")
done
e2e_log "stops: $(printf '%s | ' "${stops[@]}")"
e2e_check "every Tab stop is a named control on screen, where m works (${bad[*]:-no fault})" test "${#bad[@]}" = 0
walk=$(printf '%s\n' "${stops[@]}")
for name in $'push button\tMute' $'slider\tVolume' $'push button\tCaptions' $'push button\tQuestions and answers' $'push button\tPause' $'push button\tLIVE' $'push button\tEnd'; do
    e2e_check "the walk reaches ${name/$'\t'/ }" grep -qF -- "$name" <<<"$walk"
done
e2e_check "after the seven controls the walk goes round to the first" test "${stops[0]:-}" = "${stops[7]:-x}"
for panel in Captions "Questions and answers"; do
    e2e_check "the closed $panel panel is not reported visible" atspi check panel "$panel" state=!visible state=!showing
done
# shown_pages COUNT FIELD...: how many panel pages on the bus say so. A closed panel's page is on
# screen for no one: neither visible nor showing nor focused.
shown_pages() { atspi count "document web" '*' "$@"; }
for state in visible showing focused; do
    e2e_check "no closed panel's page says it is $state" e2e_wait_until 20 shown_pages 0 state=$state
done
e2e_check "the captions panel opens by its button" atspi do "push button" Captions Press
e2e_check "the open panel's page, and no other, is on screen" \
    e2e_wait_until 20 shown_pages 1 state=visible state=showing
e2e_check "the captions panel closes by its button" atspi do "push button" Captions Press
hidden_again() { shown_pages 0 state=visible && shown_pages 0 state=focused; }
e2e_check "the page of the panel closed again is neither visible nor focused" e2e_wait_until 20 hidden_again
e2e_close_orvex
e2e_end
