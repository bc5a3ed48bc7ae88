#!/usr/bin/env bash
# Start-up with the real binary: the log's first line, the registry path of the running process,
# a second launch handed to the running copy, and a clean exit when the window closes, on a
# terminate request and when the display server goes away.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_write_ini appLog
# GStreamer writes its registry where GST_REGISTRY points, spaces included: the copy that the
# harness puts there goes, so that only the viewer can make it.
registry="$HOME/.orvex/orvex-registry-4.9.1- dfecf2b0 .bin"
rm -f "$registry"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.8:5004"
e2e_check "the main window is loaded" e2e_wait_log "Load root qml file from " 30

first=$(head -n1 "$ORVEX_LOG")
e2e_check "first log line is 'Setup logging handler' in the line format ($first)" \
    grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}\.[0-9]{2}:[0-9]{2}:[0-9]{2} \( dfecf2b0 :D\) Setup logging handler \[::0\]$' \
    <<<"$first"

e2e_check "GStreamer's registry is written to '$registry'" e2e_wait_file "$registry" 30

second_url="orvex://open?globalUrl=passthrough://239.1.1.9:5004&skin=google"
"$ORVEX_BIN" "$second_url" >"$E2E_WORK/second.stdout" 2>&1 &
second=$!
e2e_wait_exit "$second" 30
e2e_check "a second copy exits with 0 (got $E2E_EXIT_CODE)" test "$E2E_EXIT_CODE" = 0
e2e_check "the second copy says it is secondary" e2e_wait_log "Secondary app is open, sending message" 30
# The log names a message's size and then the launch URL it reads from it.
e2e_check "the first copy receives the second's arguments" \
    e2e_wait_log "Message received: $(printf '%s %s' "$ORVEX_BIN" "$second_url" | wc -c) bytes" 30
e2e_check "and reads the second's launch URL" e2e_wait_log "parseUrlQuery(url):  \"$second_url\"" 30
e2e_check "the first copy announces the second's endpoint" \
    e2e_wait_log 'PipelineManager::addHostPortSettings  "239.1.1.9"' 30
announced=$(grep -o 'addHostPortSettings  "[0-9.]*"' "$ORVEX_LOG" | tail -n2 | tr '\n' ' ')
e2e_check "the first URL's endpoint is announced again before the second's ($announced)" \
    test "$announced" = 'addHostPortSettings  "239.1.1.8" addHostPortSettings  "239.1.1.9" '

e2e_close_orvex
e2e_check "the GLib main-loop thread ends at shutdown" e2e_wait_log "mainLoopThreadFunc: GMainLoop ended" 30
e2e_check "nothing crashed" bash -c "! grep -qE 'Segmentation|Aborted|core dumped' '$E2E_WORK/orvex.stderr'"

# A home folder that cannot be written (a plain file, which even root cannot write into): the logs
# stay silent and the viewer still shows its window and ends cleanly.
: >"$E2E_WORK/not-a-folder"
HOME="$E2E_WORK/not-a-folder" e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.8:5004&appLog&perfLog"
e2e_check "with an unwritable home folder the window still shows" e2e_wait_window 60
e2e_close_orvex

# A terminate request ends the event loop the same way. The wait below is for this launch's window
# (a slow start, under a sanitizer for instance, would otherwise get the signal before it handles it).
: >"$ORVEX_LOG"
e2e_start_orvex
e2e_wait_log "Load root qml file from " 30 >/dev/null
e2e_wait_window 60
kill -TERM "$ORVEX_PID"
e2e_wait_exit "$ORVEX_PID" 30
e2e_check "SIGTERM ends the viewer with 0 (got $E2E_EXIT_CODE)" test "$E2E_EXIT_CODE" = 0
ORVEX_PID=""

# The display server goes away (the session ends) while a stream plays and a web panel is open:
# the viewer ends with 0 and leaves no web-engine process behind, and the next launch becomes the
# running copy. Its own server, so that the others' windows stay.
: >"$ORVEX_LOG"
printf '<html><body><h1>Questions</h1></body></html>\n' >"$HOME/qa.html"
e2e_http_server "$HOME"
e2e_xvfb :98
lost_display=$E2E_XVFB_PID
e2e_send_ts 239.1.1.10 5004
DISPLAY=:98 e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.10:5004&qaUrl:on=$E2E_HTTP_URL/qa.html&appLog"
e2e_wait_log "Set pipeline in VideoElement" 60 >/dev/null
e2e_wait_until 60 e2e_web_engine_running
e2e_wait_log "Handling URL navigation normally" 60 >/dev/null
helpers=$(ps --ppid "$ORVEX_PID" -o pid= | tr '\n' ' ')
kill -TERM "$lost_display"
e2e_wait_exit "$ORVEX_PID" 30
e2e_check "the viewer ends with 0 when its display server goes away (got $E2E_EXIT_CODE)" test "$E2E_EXIT_CODE" = 0
e2e_check "the log says why" grep -q "The X11 connection broke" "$ORVEX_LOG"
helpers_gone() { local pid; for pid in $helpers; do kill -0 "$pid" 2>/dev/null && return 1; done; return 0; }
e2e_check "the web engine's processes ($helpers) end with it" e2e_wait_until 30 helpers_gone
e2e_check "nothing crashed" bash -c "! grep -qE 'Segmentation|Aborted|core dumped|corrupted' '$E2E_WORK/orvex.stderr'"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.10:5004&appLog"
e2e_check "the next launch shows its window" e2e_wait_log "Load root qml file from " 30
e2e_check "as the running copy" bash -c "! grep -q 'Secondary app is open' '$ORVEX_LOG'"
e2e_close_orvex

e2e_end
