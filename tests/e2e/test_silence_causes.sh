#!/usr/bin/env bash
# When a stream stays silent the viewer says why, in the status line and the log. Each cause is
# set up for real: a silent sender, no multicast route, an interface whose link is down, a link
# whose far end drops the group, a firewall rule that drops it on input, and the reverse-path
# filter. The links are veth pairs to a sender namespace that this test makes and removes.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v nft >/dev/null || { e2e_fail "nftables is installed (scripts/deps.sh)"; e2e_end; }
command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }
export ORVEX_PASSTHROUGH_TIMEOUT_MS=3000

SENDER_NS=orvex-silence-tx-$$
trap 'ip netns del "$SENDER_NS" 2>/dev/null; _e2e_cleanup' EXIT
URL="orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"

# A light RTP stream (100 datagrams a second) from the sender namespace. It joins no group, so
# the link carries nothing but the stream.
send_from_sender_ns() {
    ip netns exec "$SENDER_NS" gst-launch-1.0 -q audiotestsrc is-live=true samplesperbuffer=480 \
        ! audio/x-raw,rate=48000,channels=1 ! rtpL16pay \
        ! udpsink host=239.1.1.1 port=5004 auto-multicast=false ttl-mc=1 sync=false \
        >"$E2E_WORK/sender.log" 2>&1 &
    E2E_PIDS+=($!)
}

# link RECEIVER_ADDRESS SENDER_ADDRESS: a fresh sender namespace joined to this one by veth
# rx0 (here) and tx0 (there); multicast goes over it both ways, IPv6 stays off so that the link
# carries only what the test sends.
link() {
    ip netns del "$SENDER_NS" 2>/dev/null
    ip link del rx0 2>/dev/null
    ip route del 224.0.0.0/4 2>/dev/null
    ip netns add "$SENDER_NS"
    ip link add rx0 type veth peer name tx0 netns "$SENDER_NS"
    sysctl -qw net.ipv6.conf.rx0.disable_ipv6=1
    ip netns exec "$SENDER_NS" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
    ip addr add "$1" dev rx0
    ip link set rx0 up
    ip route add 224.0.0.0/4 dev rx0
    ip -n "$SENDER_NS" link set lo up
    ip -n "$SENDER_NS" addr add "$2" dev tx0
    ip -n "$SENDER_NS" link set tx0 up
    ip -n "$SENDER_NS" route add 224.0.0.0/4 dev tx0
}

# expect_cause NAME CAUSE OCR_REGEX: starts the viewer, waits for the first silence and checks the
# cause in the log and on the status line.
expect_cause() {
    local name=$1 cause=$2 seen=$3
    : >"$ORVEX_LOG"
    e2e_start_orvex "$URL"
    e2e_check "$name: the log gives the cause" e2e_wait_log "No signal from 239.1.1.1:5004: $cause" 60
    e2e_check "$name: the status line gives it" e2e_shows_text 15 "no signal from 239\.1\.1\.1:5004: $seen"
    e2e_close_orvex
}

expect_cause "silent sender" "no packets (the sender may be silent)" "no packets .the sender may be silent"

ip route del 224.0.0.0/4
expect_cause "no route" "no network route for multicast on this machine" "no network route for multicast"

# The far end goes down: the link loses its carrier, the route stays.
link 198.51.100.2/24 198.51.100.1/24
ip -n "$SENDER_NS" link set tx0 down
expect_cause "link down" "interface rx0 is down" "interface rx.* is down"

link 198.51.100.2/24 198.51.100.1/24
ip netns exec "$SENDER_NS" nft -f - <<'NFT'
table inet far {
    chain out {
        type filter hook output priority 0
        ip daddr 239.1.1.1 drop
    }
}
NFT
send_from_sender_ns
expect_cause "far end drops the group" \
    "joined on rx0, no packets reach the interface (the network does not forward this group)" \
    "joined on rx0, no packets reach the interface"

link 198.51.100.2/24 198.51.100.1/24
nft -f - <<'NFT'
table inet here {
    chain in {
        type filter hook input priority 0
        ip daddr 239.1.1.1 drop
    }
}
NFT
send_from_sender_ns
expect_cause "firewall on input" "packets reach rx0 but the system drops them (a firewall rule)" \
    "packets reach rx.* but the system drops them"
nft delete table inet here

# The sender's address lies on no network this machine routes to: the strict reverse-path
# filter drops its packets.
link 198.51.100.2/24 203.0.113.1/24
sysctl -qw net.ipv4.conf.all.rp_filter=1 net.ipv4.conf.rx0.rp_filter=1
send_from_sender_ns
expect_cause "reverse-path filter" "packets reach rx0 but the system drops them (reverse-path filter)" \
    "packets reach rx.* but the system drops them .reverse-path"

e2e_end
