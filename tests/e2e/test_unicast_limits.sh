#!/usr/bin/env bash
# A hostile HLS server against the viewer's unicast fallback: a playlist that never ends, a live
# playlist whose segment never ends, a live playlist whose segment is a local file (file:), a live
# playlist whose segment stops after its first bytes. Each is refused past its limit, with a log
# line, a status line that says why and a failover counted like any other; memory stays bounded
# and the local file is never opened.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

# The local file is a FIFO: whoever opens it for reading lets the writer below on, which says so.
local_segment="$E2E_WORK/local.ts"
mkfifo "$local_segment"
(exec 3>"$local_segment" && touch "$E2E_WORK/local-opened") &
E2E_PIDS+=($!)

requests="$E2E_WORK/requests.log"
: >"$requests"
python3 "$(dirname "$0")/endless_http.py" 8765 "$requests" "$local_segment" >"$E2E_WORK/endless.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_until 30 _e2e_port_answers 8765
server=http://127.0.0.1:8765
# The bound on the viewer's resident memory; the AddressSanitizer build (ORVEX_E2E_LEAK_REPORTS) needs
# about three times the memory for the same work.
memory_bound_mib=700
[ -z "${ORVEX_E2E_LEAK_REPORTS:-}" ] || memory_bound_mib=2100

peak_kib=0
watch_memory() {
    local kib
    kib=$(e2e_rss_kib "$ORVEX_PID")
    [ "$kib" -le "$peak_kib" ] || peak_kib=$kib
}
# Waits for the log line while keeping the peak of the viewer's resident memory.
wait_log_watching_memory() {
    local deadline=$((SECONDS + $2))
    until grep -qF -- "$1" "$HOME/orvex-app.log" 2>/dev/null; do
        watch_memory
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=$server/endless.m3u8&failoverUrl=$server/segment.m3u8&failoverUrl=$server/local.m3u8&failoverUrl=$server/stall.m3u8&maxFailureCount=20&appLog"
e2e_check "the main window opens" e2e_wait_window 60

e2e_check "the viewer falls back to the endless playlist" e2e_wait_log "Fell back to unicast $server/endless.m3u8" 60
e2e_check "the endless playlist is refused at its limit" \
    wait_log_watching_memory "Refusing what the unicast server sends: \"the playlist from http://127.0.0.1:8765/endless.m3u8 is larger than 4 MiB\"" 60
e2e_check "the status line says why" \
    e2e_wait_log_matching 'Status line: .*the playlist from http://127.0.0.1:8765/endless.m3u8 is larger than 4 MiB' 30

e2e_check "the endless segment is refused at its limit" \
    wait_log_watching_memory "Refusing what the unicast server sends: \"a segment from http://127.0.0.1:8765/endless.ts is larger than 64 MiB\"" 120
e2e_check "the status line says why" \
    e2e_wait_log_matching 'Status line: .*a segment from http://127.0.0.1:8765/endless.ts is larger than 64 MiB' 30

e2e_check "the playlist naming a local file is refused" \
    wait_log_watching_memory "Refusing what the unicast server sends: \"the playlist from http://127.0.0.1:8765/local.m3u8 names a file: address; only http and https addresses are played\"" 120
e2e_check "the status line says why" \
    e2e_wait_log_matching 'Status line: .*names a file: address' 30
e2e_check "each refusal is a failover counted like any other" \
    e2e_wait_log_matching 'failed: "the playlist from http://127.0.0.1:8765/local.m3u8 names a file: address' 10
e2e_check "a segment that stops after its first bytes, at every retry, is given up" \
    wait_log_watching_memory 'cannot be played: "no progress for 20 s"' 120
e2e_check "the status line says why" \
    e2e_wait_log_matching 'Status line: .*stall.m3u8: no progress for 20 s' 10
sleep 2
watch_memory
e2e_check "the local file was never opened" test ! -e "$E2E_WORK/local-opened"
e2e_check "resident memory stayed bounded (peak $((peak_kib / 1024)) MiB)" test "$peak_kib" -lt $((memory_bound_mib * 1024))

e2e_close_orvex

# A launch whose own stream is the endless playlist (a globalUrl for the window's media player):
# refused the same way, the player's status line says why.
cp "$ORVEX_LOG" "$E2E_WORK/fallbacks.log"
: >"$ORVEX_LOG"
peak_kib=0
e2e_start_orvex "orvex://open?globalUrl=$server/endless.m3u8&appLog"
e2e_check "the window's own player's endless playlist is refused at its limit" \
    wait_log_watching_memory "Refusing what the unicast server sends: \"the playlist from http://127.0.0.1:8765/endless.m3u8 is larger than 4 MiB\"" 60
e2e_check "the status line says why" e2e_shows_text 30 "larger than 4"
watch_memory
e2e_check "resident memory stayed bounded (peak $((peak_kib / 1024)) MiB)" test "$peak_kib" -lt $((memory_bound_mib * 1024))
e2e_close_orvex
e2e_end
