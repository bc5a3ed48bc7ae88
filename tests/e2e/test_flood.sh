#!/usr/bin/env bash
# A flood of random datagrams on the stream's ports, 20 s, for both stream kinds: the picture moves
# again afterwards, the log holds one summary line a second in place of a line for every garbled
# packet, and resident memory comes back to within 30 MB of what it was before.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

FLOOD_SECONDS=20
FLOOD_MBIT=1000
DECODE_WARNING="Could not decode stream."
# A sanitizer's allocator keeps freed memory in quarantine: its resident size says nothing here.
SANITIZED=""
ldd "$ORVEX_BIN" | grep -qE 'lib(a|t)san' && SANITIZED=1

# Whether the viewer's resident memory is within 30 MB of BEFORE_KIB (the e2e_wait_until condition).
memory_back() {
    local now
    now=$(e2e_rss_kib "$ORVEX_PID")
    LAST_RSS_KIB=$now
    [ "$now" -gt 0 ] && [ "$now" -le $(($1 + 30 * 1024)) ]
}

# flood KIND PORTS: one viewer of a stream of KIND on 239.1.1.1:5000, flooded for FLOOD_SECONDS.
flood() {
    local kind=$1 ports=$2 before=0 i rss
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$kind://239.1.1.1:5000&appLog"
    e2e_check "$kind: a picture before the flood" e2e_wait_log "shows a picture" 60
    e2e_video_area
    e2e_check "$kind: the picture moves before the flood" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 60
    # The level before: the highest of a few samples, once the picture has played a while.
    for i in 1 2 3 4 5; do
        rss=$(e2e_rss_kib "$ORVEX_PID")
        [ "$rss" -gt "$before" ] && before=$rss
        sleep 1 # samples a second apart
    done
    e2e_log "$kind: $before KiB resident before the flood"

    e2e_flood 239.1.1.1 5000 "$ports" "$FLOOD_MBIT" "$FLOOD_SECONDS"
    wait "$E2E_FLOOD_PID"
    e2e_log "$kind: flood ended ($(tail -n1 "$E2E_WORK/flood.log")), $(e2e_rss_kib "$ORVEX_PID") KiB resident"

    e2e_check "$kind: the picture moves again after the flood" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 60
    if [ -n "$SANITIZED" ]; then
        e2e_log "$kind: memory not compared under a sanitizer"
    elif e2e_wait_until 90 memory_back "$before"; then
        e2e_pass "$kind: resident memory back within 30 MB of its level before ($LAST_RSS_KIB KiB)"
    else
        e2e_fail "$kind: resident memory back within 30 MB of its level before ($LAST_RSS_KIB KiB against $before KiB)"
    fi
    e2e_close_orvex
    mv "$ORVEX_LOG" "$ORVEX_LOG.$kind"
}

# ---- MPEG-TS: the jitter buffer refuses every datagram that is no RTP packet, with a warning ----
e2e_send_ts 239.1.1.1 5000
flood passthrough 1
log="$ORVEX_LOG.passthrough"
summaries=$(grep -F "$DECODE_WARNING" "$log" | grep -cF "(repeated " || true)
warnings=$(grep -cF "$DECODE_WARNING" "$log" || true)
e2e_check "passthrough: the log sums the repeated warnings up ($summaries summary lines)" test "$summaries" -gt 0
e2e_check "passthrough: no line for every warning ($warnings lines name it)" \
    test "$warnings" -le $((3 * FLOOD_SECONDS))
kill "$E2E_LAST_SENDER"

# ---- VP8 with FEC on four ports: the RTP session meets a new source in many datagrams ----
e2e_send_fec 239.1.1.1 5000
flood fec 4
e2e_end
