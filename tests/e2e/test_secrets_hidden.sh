#!/usr/bin/env bash
# A unicast address full of secrets (user, password, earlier path segments, a ";jsessionid="
# parameter, a token in the query) whose server fails: the window's media player's status line
# and the log name it only as scheme, host, port and last path segment.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

python3 "$(dirname "$0")/endless_http.py" 8766 "$E2E_WORK/requests.log" >"$E2E_WORK/server.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_until 30 bash -c '(exec 3<>/dev/tcp/127.0.0.1/8766) 2>/dev/null'
secret_url="http://alice:pa55word@127.0.0.1:8766/auth/SECRETPATH/live.m3u8;jsessionid=SECRETSEMI?token=SECRET123"
encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$secret_url")
shown="http://127.0.0.1:8766/…/live.m3u8"

# No multicast sender: the viewer falls back to the failing unicast address at once.
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.23:5004&failoverUrl=$encoded&appLog"
e2e_check "the viewer falls back to the unicast address, named in its shown form" \
    e2e_wait_log "Fell back to unicast $shown (fallback 1)" 60
e2e_check "the server is asked for the playlist" e2e_wait_log "GET /auth/SECRETPATH/live.m3u8;jsessionid=SECRETSEMI?token=SECRET123" 30 "$E2E_WORK/requests.log"
e2e_check "the media player's failure reaches the viewer" e2e_wait_log "cannot be played:" 60
e2e_wait_window
e2e_check "the status line names the address in its shown form" \
    e2e_shows_text 30 "cannot (play|receive) http://127\.0\.0\.1:8766/(…|\.\.\.)/live\.m3u8"
screen=$(e2e_video_text)
e2e_check "no secret on screen (read: $screen)" bash -c "! grep -qiE 'alice|pa55|secret|jsession|token|auth' <<<\"\$1\"" _ "$screen"
secrets=$(grep -a -c -E 'alice|pa55word|SECRET' "$ORVEX_LOG" || true)
e2e_check "no secret in the log (lines with one: $secrets)" test "$secrets" = 0
e2e_close_orvex
secrets=$(grep -a -c -E 'alice|pa55word|SECRET' "$ORVEX_LOG" || true)
e2e_check "none after the end either (lines with one: $secrets)" test "$secrets" = 0
e2e_end
