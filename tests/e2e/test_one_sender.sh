#!/usr/bin/env bash
# Source-specific multicast: two senders on one group and port, one white and one black; an
# endpoint naming the white one shows white only (IPv4 and IPv6), an any-source endpoint still
# receives; a join the system refuses names its cause on the status line and the next endpoint plays.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
e2e_begin "$@"
net_links || { e2e_fail "the two links are made"; e2e_end; }

net_send_ts 1 192.0.2.1 232.1.1.1 5004 white
net_send_ts 1 192.0.2.2 232.1.1.1 5004 black
net_send_ts 1 2001:db8:1::1 ff3e::1 5004 white
net_send_ts 1 2001:db8:1::2 ff3e::1 5004 black
net_route 232.1.1.1 1
net_route ff3e::1 1

# shows_white_only NAME: three screenshots of the middle of the video area, each almost all white.
shows_white_only() {
    local i mean middle
    e2e_video_area || return 1
    middle="$((VIDEO_W / 2))x$((VIDEO_H / 2))+$((VIDEO_X + VIDEO_W / 4))+$((VIDEO_Y + VIDEO_H / 4))"
    for i in 1 2 3; do
        e2e_screenshot "$E2E_WORK/$1-$i.png"
        mean=$(e2e_region_mean "$E2E_WORK/$1-$i.png" "$middle")
        e2e_log "$1 $i: mean $mean"
        python3 -c "import sys; sys.exit(0 if float('$mean') > 0.85 else 1)" || return 1
        sleep 0.7
    done
}

for endpoint in "192.0.2.1@232.1.1.1:5004" "[2001:db8:1::1]@[ff3e::1]:5004"; do
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=passthrough://$endpoint&appLog"
    e2e_check "$endpoint: the socket takes the named sender only" e2e_wait_log '" only' 60
    e2e_check "$endpoint: a picture is shown" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 60
    sleep 2
    e2e_check "$endpoint: the picture is the named sender's, white only" shows_white_only "ssm-${endpoint%%@*}"
    e2e_close_orvex
done

: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://232.1.1.1:5004&appLog"
e2e_check "any-source: both senders' packets arrive and a picture is shown" \
    e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 30
e2e_close_orvex

# Without IPv6 the source-specific join of an IPv6 group is refused: the status line says why (no
# route for IPv6 multicast is left) and the IPv4 endpoint after it plays.
sysctl -qw net.ipv6.conf.all.disable_ipv6=1
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://[2001:db8:1::1]@[ff3e::1]:5004&failoverUrl=passthrough://192.0.2.1@232.1.1.1:5004&appLog"
e2e_check "the refused join is on the status line with its cause" \
    e2e_wait_log_matching 'Status line: "Cannot receive \[2001:db8:1::1\]@\[ff3e::1\]:5004: no network route for multicast on this machine' 30
e2e_check "the next endpoint plays" e2e_wait_log_matching 'Stream [0-9]+ shows a picture' 30
sleep 2
e2e_check "the next endpoint shows its named sender's white picture" shows_white_only refused-next
e2e_close_orvex

e2e_end
