#!/usr/bin/env bash
# Every failure of the current stream leads on, and the status line over the video says what is
# happening: a group that cannot be joined and a host that does not resolve fail over at once, a
# sender that starts late is picked up, a stopped sender shows the failover text, a second launch
# plays what it names, a link without a usable stream says so, and trace mode builds no pipeline.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }

# Whether the video area shows no status text (only the picture).
no_status_text() {
    local text
    text=$(e2e_video_text)
    ! grep -qE "connecting|no signal|cannot receive|names no stream" <<<"$text"
}

# Whether the video area shows the sender's colour bars: the first frame is logged when it reaches
# the sink, a moment before the window has drawn it.
shows_sender_picture() {
    e2e_wait_colour_bars "$E2E_WORK/picture.png" 30
}

# Keeps the log of a closed viewer aside; the next viewer starts a new one.
restart_log() {
    [ -f "$ORVEX_LOG" ] && mv "$ORVEX_LOG" "$ORVEX_LOG.$1"
    : >"$ORVEX_LOG"
}

# ---- A host that does not resolve: the failover endpoint plays at once ----
e2e_send_ts 239.1.1.2 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://nosuch.invalid:5004&failoverUrl=passthrough://239.1.1.2:5004&timeout=2&appLog"
e2e_check "unresolvable host: an ERROR line" e2e_wait_log "ERROR: stream" 60
e2e_check "unresolvable host: the failover line" e2e_wait_log 'Stream "nosuch.invalid:5004" failed:' 30
e2e_check "unresolvable host: the second endpoint shows a picture" e2e_wait_log "shows a picture" 30
e2e_check "unresolvable host: the picture is the second endpoint's" shows_sender_picture
e2e_check "unresolvable host: no status text over the picture" no_status_text
e2e_close_orvex
restart_log unresolvable

# ---- A group that cannot be joined (no route for it): the failover endpoint plays ----
ip route del 224.0.0.0/4 dev lo
ip route add 239.1.1.2/32 dev lo
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000&failoverUrl=passthrough://239.1.1.2:5004&timeout=2&appLog"
e2e_check "join failure: the ERROR line" e2e_wait_log "ERROR from element " 60
e2e_check "join failure: the failover line" e2e_wait_log 'Stream "239.1.1.1:5000" failed:' 30
e2e_check "join failure: the second endpoint shows a picture" e2e_wait_log "shows a picture" 30
e2e_check "join failure: the picture is the second endpoint's" shows_sender_picture
e2e_close_orvex
ip route del 239.1.1.2/32 dev lo
ip route add 224.0.0.0/4 dev lo
restart_log join

# ---- One endpoint whose sender starts after the viewer has retried: its picture comes without a restart ----
export ORVEX_PASSTHROUGH_TIMEOUT_MS=3000
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.3:5004&appLog"
e2e_check "late sender: the window is told that the viewer connects" \
    e2e_wait_log "Status shown: Connecting to 239.1.1.3:5004…" 30
e2e_check "late sender: the status line names the endpoint before the first picture" \
    e2e_shows_text 30 "(connecting to|no signal from) 239\.1\.1\.3:5004"
e2e_check "late sender: the single endpoint is retried" e2e_wait_log_matching \
    "No signal from 239\.1\.1\.3:5004: joined on lo at [0-9:]{8}, no packet of this group has reached the interface — retrying" 30
e2e_send_ts 239.1.1.3 5004
e2e_check "late sender: its picture appears" e2e_wait_log_count "shows a picture" 1 30
e2e_check "late sender: the picture is the sender's" shows_sender_picture
e2e_check "late sender: the status line is gone" no_status_text

# ---- The sender stops with a failover endpoint: the failover text names both ----
"$ORVEX_BIN" "orvex://open?globalUrl=passthrough://239.1.1.3:5004&failoverUrl=passthrough://239.1.1.4:5004&appLog" \
    >>"$E2E_WORK/relaunch.stdout" 2>&1
e2e_wait_log_count "shows a picture" 2 30
kill "$E2E_LAST_SENDER"
e2e_check "stopped sender: the status line shows the failover text with both endpoints" \
    e2e_shows_text 30 "no signal from 239\.1\.1\.[34]:5004.* trying 239\.1\.1\.[34]:5004 \([12] of 2\)"

# ---- A second launch of another stream while one plays: the new stream shows at once ----
e2e_send_ts 239.1.1.5 5004
for i in 1 2 3; do
    "$ORVEX_BIN" "orvex://open?globalUrl=passthrough://239.1.1.5:5004&appLog" >>"$E2E_WORK/relaunch.stdout" 2>&1
done
e2e_check "second launch: the named stream becomes current" e2e_wait_log "The new launch names" 30
e2e_check "second launch: the new stream plays" e2e_wait_log_matching "Final pipeline: .*address=239.1.1.5 " 30
e2e_check "second launch: its picture appears" e2e_wait_log_count "shows a picture" 3 30
e2e_check "second launch: the picture is the sender's" shows_sender_picture
added=$(e2e_log_count "added:")
e2e_check "repeated launches add each endpoint once (3 added: $added)" test "$added" = 3
e2e_close_orvex
unset ORVEX_PASSTHROUGH_TIMEOUT_MS
restart_log late

# ---- A link without a usable stream says so ----
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:0&failoverUrl=passthrough://bad_host:5004&appLog"
e2e_check "no usable endpoint: port 0 is refused" \
    e2e_wait_log 'Stream endpoint not usable, left out:  "passthrough://239.1.1.1:0"' 30
e2e_check "no usable endpoint: the host is refused" \
    e2e_wait_log 'Stream endpoint not usable, left out:  "passthrough://bad_host:5004" - "its host is neither' 30
e2e_check "no usable endpoint: the window is told" e2e_wait_log "Status shown: This link names no stream" 60
e2e_check "no usable endpoint: the status line says so" e2e_shows_text 30 "this link names no stream"
e2e_check "no usable endpoint: no pipeline is built" bash -c "! grep -q 'Final pipeline' '$ORVEX_LOG'"
e2e_close_orvex
restart_log nostream

# ---- Trace mode builds no pipeline, even with streams named and the test pattern configured ----
e2e_write_ini appLog useTestPattern
e2e_start_orvex "orvex://open?trace=239.2.2.2:6000&globalUrl=passthrough://239.1.1.5:5004&appLog"
e2e_check "trace mode: starts" e2e_wait_log 'Trace is:  "239.2.2.2:6000"' 30
e2e_check "trace mode: the test pattern timer runs" e2e_wait_log "Running the test pattern" 30
# A datagram for the trace is handled after whatever the timer asked for.
e2e_wait_joined 239.2.2.2 30
python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_datagrams.py" 239.2.2.2 6000 1
e2e_wait_log "Got packet #1 from: 127.0.0.1" 30 >/dev/null
e2e_check "trace mode: no pipeline is built" \
    bash -c "! grep -qE 'Creating passthrough pipeline|Final pipeline|Setting bus listener' '$ORVEX_LOG'"
e2e_close_orvex
rm -f "$HOME/orvex.ini"

e2e_end
