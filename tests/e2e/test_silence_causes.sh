#!/usr/bin/env bash
# When a stream stays silent the viewer says why, in the status line and the log, and the cause
# is the real one for every shape of endpoint: any-source, source-specific, two paths, one path
# joined on a list of interfaces, and IPv6 groups (any-source and source-specific) for a silent
# and a stopped sender. Each cause is set up for real over the two links of netlib.sh (the viewer here, the senders in their own namespace): a sender silent from the start
# or stopped mid-stream, a far end that does not forward the group (on a quiet link and on a busy
# one), a firewall rule on input, the reverse-path filter, no route, the local interface switched
# off, the far end down, and a join the system refuses. No row may blame a firewall or the
# network for a sender that stopped.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
e2e_begin "$@"
command -v nft >/dev/null || { e2e_fail "nftables is installed (scripts/deps.sh)"; e2e_end; }
command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }
net_links || { e2e_fail "the links are made"; e2e_end; }
# Only the links carry multicast: a group without a route of its own has none.
ip route del 224.0.0.0/4 dev lo 2>/dev/null
ip -n "$NET_TX" addr add 203.0.113.1/24 dev tx1
# The rows that switch a link off and on again would cost it its IPv6 addresses.
sysctl -qw net.ipv6.conf.rx1.keep_addr_on_down=1 net.ipv6.conf.rx2.keep_addr_on_down=1
ip netns exec "$NET_TX" sysctl -qw net.ipv6.conf.tx1.keep_addr_on_down=1 net.ipv6.conf.tx2.keep_addr_on_down=1
ip netns exec "$NET_TX" nft add chain inet orvexloss groups '{ type filter hook output priority 0; }'

SENDERS=()
stop_senders() {
    local pid
    for pid in "${SENDERS[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    SENDERS=()
}

# send FROM LINK:GROUP...: a picture's stream (MPEG-TS in RTP) from address FROM to each GROUP on
# port 5004 out of its LINK.
send() {
    local from=$1 target outputs=()
    shift
    _net_ts_branches smpte
    for target in "$@"; do
        outputs+=(t. ! queue ! udpsink host="${target#*:}" port=5004 bind-address="$from"
            multicast-iface="tx${target%%:*}" ttl-mc=1 auto-multicast=true sync=false async=false)
    done
    ip netns exec "$NET_TX" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! tee name=t \
        "${outputs[@]}" "${NET_TS_BRANCHES[@]}" >>"$E2E_WORK/sender.log" 2>&1 &
    SENDERS+=($!)
}

# busy_link: 200 datagrams a second of another group over link 1, which a program here receives,
# and of unicast to this end: the link and the kernel's counters move all the time.
busy_link() {
    ip route replace 239.9.9.9/32 dev rx1
    gst-launch-1.0 -q udpsrc address=239.9.9.9 port=6000 multicast-iface=rx1 ! fakesink >/dev/null 2>&1 &
    SENDERS+=($!)
    ip netns exec "$NET_TX" gst-launch-1.0 -q audiotestsrc is-live=true samplesperbuffer=240 \
        ! audio/x-raw,rate=48000,channels=1 ! rtpL16pay ! tee name=b \
        b. ! queue ! udpsink host=239.9.9.9 port=6000 multicast-iface=tx1 ttl-mc=1 auto-multicast=true sync=false \
        b. ! queue ! udpsink host=192.0.2.10 port=9 sync=false >/dev/null 2>&1 &
    SENDERS+=($!)
}

# on_wire LINK: whether a stream's packets arrive on link LINK (more than chatter in a fifth of a
# second), whatever the system does with them then.
on_wire() {
    local before
    before=$(received "rx$1")
    sleep 0.2
    [ $(($(received "rx$1") - before)) -ge 5 ]
}
# received INTERFACE: the packets it has received (this namespace's /proc/net/dev; /sys shows another's).
received() { awk -v name="$1" '{ split($0, f, ":") } f[1] ~ "^ *" name "$" { split(f[2], n, " "); print n[2] }' /proc/net/dev; }

# reset: both links up and routed for the groups, no rule, filter or limit left by a row.
reset() {
    stop_senders
    ip link set rx1 up; ip link set rx2 up
    ip -n "$NET_TX" link set tx1 up; ip -n "$NET_TX" link set tx2 up
    ip netns exec "$NET_TX" nft flush chain inet orvexloss groups
    nft delete table inet here 2>/dev/null
    sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.rx1.rp_filter=0 net.ipv4.conf.rx2.rp_filter=0
    sysctl -qw net.ipv4.igmp_max_memberships=20
    ip route replace 239.1.1.1/32 dev rx1
    ip route replace 232.1.1.1/32 dev rx1
    ip route replace 239.2.2.2/32 dev rx2
    ip -6 route replace ff0e::101/128 dev rx1
    ip -6 route replace ff3e::1/128 dev rx1
}

# shape NAME: the endpoint's URL (URL), the address the log gives it (ADDRESS), the sender's
# address (FROM), its targets (TARGETS) and the links its groups come over (LINKS).
shape() {
    local iface=""
    FROM=192.0.2.1
    case $1 in
    any-source) ADDRESS=239.1.1.1:5004; TARGETS=(1:239.1.1.1); LINKS=(1) ;;
    source-specific) ADDRESS=$SOURCE@232.1.1.1:5004; FROM=$SOURCE; TARGETS=(1:232.1.1.1); LINKS=(1) ;;
    two-paths) ADDRESS=239.1.1.1:5004,239.2.2.2:5004; TARGETS=(1:239.1.1.1 2:239.2.2.2); LINKS=(1 2) ;;
    interface-list) ADDRESS=239.1.1.1:5004; TARGETS=(1:239.1.1.1); LINKS=(1); iface="&multicastIface=rx1,rx2" ;;
    ipv6-any-source) ADDRESS=[ff0e::101]:5004; FROM=2001:db8:1::1; TARGETS=(1:ff0e::101); LINKS=(1) ;;
    ipv6-source-specific)
        ADDRESS=[2001:db8:1::1]@[ff3e::1]:5004; FROM=2001:db8:1::1; TARGETS=(1:ff3e::1); LINKS=(1) ;;
    esac
    URL="orvex://open?globalUrl=passthrough://$ADDRESS&appLog$iface"
}

# cause NAME: sets the cause up (the viewer not started yet), EXPECTED, the cause's words as
# the log gives them after "No signal from ADDRESS: " (a regular expression), and TIMEOUT_MS, how
# long the viewer waits for a packet: 3 s where the cause is told from the kernel's counters read
# over the silence (drops proven, or a busy link and a stopped stream that must not be taken for
# drops), 1 s where no counter plays a part.
cause() {
    local link
    TIMEOUT_MS=3000
    EXPECTED_NEVER="joined on rx[12](, rx2)? at [0-9:]{8}, no packet of this group has reached the interface"
    case $1 in
    silent-from-start)
        TIMEOUT_MS=1000
        EXPECTED=$EXPECTED_NEVER ;;
    stopped-mid-stream)
        send "$FROM" "${TARGETS[@]}"
        EXPECTED="no packets since [0-9:]{8} \(the sender stopped or the network stopped forwarding\)" ;;
    not-forwarded-quiet | not-forwarded-busy)
        if [ "$1" = not-forwarded-busy ]; then busy_link; else TIMEOUT_MS=1000; fi
        ip netns exec "$NET_TX" nft add rule inet orvexloss groups ip daddr '{ 239.1.1.1, 232.1.1.1, 239.2.2.2 }' drop
        send "$FROM" "${TARGETS[@]}"
        EXPECTED=$EXPECTED_NEVER ;;
    firewall-input)
        nft -f - <<'NFT'
table inet here {
    chain in {
        type filter hook input priority 0
        ip daddr { 239.1.1.1, 232.1.1.1, 239.2.2.2 } drop
    }
}
NFT
        send "$FROM" "${TARGETS[@]}"
        EXPECTED="packets reach rx[12] but the system drops them \(a firewall rule\)" ;;
    reverse-path)
        # The sender's address lies on no network this machine routes to.
        sysctl -qw net.ipv4.conf.all.rp_filter=1 net.ipv4.conf.rx1.rp_filter=1 net.ipv4.conf.rx2.rp_filter=1
        send 203.0.113.1 "${TARGETS[@]}"
        EXPECTED="packets reach rx[12] but the system drops them \(reverse-path filter\)" ;;
    no-route)
        ip route del 239.1.1.1/32; ip route del 232.1.1.1/32; ip route del 239.2.2.2/32
        EXPECTED="no network route for multicast on this machine" ;;
    local-down)
        for link in "${LINKS[@]}"; do ip link set "rx$link" down; done
        EXPECTED="interface rx[12] is switched off" ;;
    far-end-down)
        TIMEOUT_MS=1000
        for link in "${LINKS[@]}"; do ip -n "$NET_TX" link set "tx$link" down; done
        EXPECTED="interface rx[12] is down \(no link: its cable or the far end\)" ;;
    join-refused)
        sysctl -qw net.ipv4.igmp_max_memberships=0
        EXPECTED="cannot join [0-9.]+( from [0-9.]+)?: the system has joined as many groups as it allows" ;;
    esac
}

# row SHAPE CAUSE [OCR]: starts the viewer on the shape with the cause set up, checks the first
# cause the log gives and, with OCR, that the status line shows those words.
row() {
    local name="$1 × $2" line link
    reset
    SOURCE=192.0.2.1
    [ "$2" = reverse-path ] && SOURCE=203.0.113.1
    shape "$1"
    cause "$2"
    # Drops are proven from the first counter reading on: the sender is on the wire before the
    # viewer joins (a loaded machine may take a while to start its encoder).
    if [ "$2" = firewall-input ] || [ "$2" = reverse-path ]; then
        for link in "${LINKS[@]}"; do
            e2e_wait_until 30 on_wire "$link" || e2e_log "$name: no stream arrives on rx$link"
        done
    fi
    : >"$ORVEX_LOG"
    ORVEX_PASSTHROUGH_TIMEOUT_MS=$TIMEOUT_MS e2e_start_orvex "$URL"
    if [ "$2" = stopped-mid-stream ]; then
        e2e_check "$name: the stream plays first" e2e_wait_log_matching "Stream [0-9]+ shows a picture" 60
        stop_senders
    fi
    e2e_check "$name: the log gives the cause" \
        e2e_wait_log_matching "No signal from $(sed 's/[.[]/\\&/g' <<<"$ADDRESS"): (.*: )?$EXPECTED" 40
    line=$(grep -a -m1 "No signal from" "$ORVEX_LOG")
    e2e_log "$name: $line"
    if [ "$2" = stopped-mid-stream ]; then
        e2e_check "$name: no firewall or network blamed" \
            bash -c '! grep -a -E "No signal from.*(firewall|reverse-path|no packet of this group)" "$1"' _ "$ORVEX_LOG"
    fi
    [ -n "${3:-}" ] && e2e_check "$name: the status line says so" e2e_shows_text 15 "$3"
    e2e_close_orvex
}

for cause in silent-from-start stopped-mid-stream not-forwarded-quiet not-forwarded-busy firewall-input \
    reverse-path no-route local-down far-end-down join-refused; do
    row any-source "$cause"
done
row any-source stopped-mid-stream "no packets since .* .the sender stopped"
row any-source silent-from-start "joined on rx1 at .*, no packet of this group"
for shape in source-specific two-paths interface-list; do
    for cause in silent-from-start stopped-mid-stream not-forwarded-busy firewall-input far-end-down; do
        row "$shape" "$cause"
    done
done
row source-specific reverse-path
row source-specific join-refused
row two-paths local-down
row two-paths no-route
for shape in ipv6-any-source ipv6-source-specific; do
    for cause in silent-from-start stopped-mid-stream; do
        row "$shape" "$cause"
    done
done

e2e_end
