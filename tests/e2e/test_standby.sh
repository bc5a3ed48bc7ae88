#!/usr/bin/env bash
# standby=on: the next endpoint is joined while the first plays; when the first sender stops, the
# viewer fails over to it and starts from the packets it kept (its last keyframe on), so that its
# picture comes without waiting for the sender's next keyframe (one every 5 s here). The time from
# the switch to the picture is measured by bench/failover_bench.sh, not here.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

line_of() { grep -a -n -F -- "$1" "$ORVEX_LOG" | head -1 | cut -d: -f1; }
before() { local a b; a=$(line_of "$1"); b=$(line_of "$2"); [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]; }

# standby KIND FIRST SECOND: two senders of KIND, the viewer on FIRST with SECOND to fail over to.
standby() {
    local kind=$1 first=$2 second=$3 senders
    if [ "$kind" = fec ]; then
        e2e_send_fec "${first%:*}" "${first#*:}" 0 20 640x360
        senders=$E2E_LAST_SENDER
        e2e_send_fec "${second%:*}" "${second#*:}" 0 20 640x360
    else
        e2e_send_ts "${first%:*}" "${first#*:}" 150
        senders=$E2E_LAST_SENDER
        e2e_send_ts "${second%:*}" "${second#*:}" 150
    fi
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$kind://$first&failoverUrl=$kind://$second&timeout=2&standby=on&appLog"
    e2e_check "$kind: the first endpoint plays" e2e_wait_log "Stream 1 shows a picture" 60
    e2e_check "$kind: the second endpoint is joined in advance" e2e_wait_log "Standby: joined $kind://$second in advance" 30
    kill "$senders"
    e2e_check "$kind: the first endpoint falls silent" e2e_wait_log "timed out. Try failover..." 30
    e2e_check "$kind: it was joined before the failover" before "Standby: joined $kind://$second" "timed out. Try failover..."
    e2e_check "$kind: the failover starts from the kept packets" \
        e2e_wait_log_matching "Standby: $kind://$second received [1-9][0-9]* datagrams; starting with the [1-9][0-9]* packets" 30
    e2e_check "$kind: the second endpoint's picture follows" e2e_wait_log "Stream 2 shows a picture" 30
    e2e_check "$kind: the picture is the second sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/standby-$kind.png" 30
    e2e_check "$kind: the first endpoint is now the one joined in advance" \
        e2e_wait_log "Standby: joined $kind://$first in advance" 30
    e2e_close_orvex
}

standby passthrough 239.1.1.2:5004 239.1.1.3:5006
standby fec 239.1.1.4:5000 239.1.1.5:5010

# Off unless asked for: nothing is joined in advance.
e2e_send_ts 239.1.1.6 5004
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.6:5004&failoverUrl=passthrough://239.1.1.7:5004&appLog"
e2e_check "without standby: the stream plays" e2e_wait_log "Stream 1 shows a picture" 60
e2e_check "without standby: nothing is joined in advance" bash -c "! grep -a -q 'Standby:' '$ORVEX_LOG'"
e2e_close_orvex

# The configuration file's standby=on, and a launch's standby=off over it.
e2e_write_ini appLog standby=on
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.6:5004&failoverUrl=passthrough://239.1.1.7:5004"
e2e_check "the file's standby=on joins in advance" e2e_wait_log "Standby: joined passthrough://239.1.1.7:5004 in advance" 60
e2e_close_orvex
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.6:5004&failoverUrl=passthrough://239.1.1.7:5004&standby=off"
e2e_check "the launch's standby=off wins over the file" e2e_wait_log "Stream 1 shows a picture" 60
e2e_check "and nothing is joined in advance" bash -c "! grep -a -q 'Standby:' '$ORVEX_LOG'"
e2e_close_orvex
e2e_end
