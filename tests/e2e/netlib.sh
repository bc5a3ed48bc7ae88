# Two links for the end-to-end tests of source-specific multicast, several interfaces and two
# paths: the viewer stays in the test's own network namespace (the receiver); the senders run in a
# namespace of their own, joined to it by two veth pairs:
#
#   sender namespace                          receiver (the test's namespace)
#   tx1  192.0.2.1, .2       2001:db8:1::1, ::2   <->  rx1  192.0.2.10     2001:db8:1::10
#   tx2  198.51.100.1        2001:db8:2::1        <->  rx2  198.51.100.10  2001:db8:2::10
#
# Sourced after lib.sh, once e2e_begin has run. nftables rules in the sender namespace drop a
# link's packets (net_drop / net_restore).

NET_TX="orvextx$$"

_net_cleanup() {
    ip netns del "$NET_TX" 2>/dev/null
    _e2e_cleanup
}

# net_links: makes the sender namespace and both links; removes them again on exit.
net_links() {
    trap _net_cleanup EXIT
    ip netns add "$NET_TX" || return 1
    ip -n "$NET_TX" link set lo up
    local i
    for i in 1 2; do
        ip link add "tx$i" type veth peer name "rx$i" || return 1
        ip link set "tx$i" netns "$NET_TX"
    done
    ip -n "$NET_TX" addr add 192.0.2.1/24 dev tx1
    ip -n "$NET_TX" addr add 192.0.2.2/24 dev tx1
    ip -n "$NET_TX" addr add 2001:db8:1::1/64 dev tx1 nodad
    ip -n "$NET_TX" addr add 2001:db8:1::2/64 dev tx1 nodad
    ip -n "$NET_TX" addr add 198.51.100.1/24 dev tx2
    ip -n "$NET_TX" addr add 2001:db8:2::1/64 dev tx2 nodad
    ip addr add 192.0.2.10/24 dev rx1
    ip addr add 2001:db8:1::10/64 dev rx1 nodad
    ip addr add 198.51.100.10/24 dev rx2
    ip addr add 2001:db8:2::10/64 dev rx2 nodad
    for i in 1 2; do
        ip -n "$NET_TX" link set "tx$i" up
        ip link set "rx$i" up
    done
    ip netns exec "$NET_TX" nft add table inet orvexloss
    ip netns exec "$NET_TX" nft add chain inet orvexloss out '{ type filter hook output priority 0; }'
}

# net_route GROUP LINK: the receiver joins GROUP on rx LINK when no interface is named.
net_route() {
    case $1 in
    *:*) ip -6 route add "$1/128" dev "rx$2" ;;
    *) ip route add "$1/32" dev "rx$2" ;;
    esac
}

# _net_ts_branches PATTERN: sets NET_TS_BRANCHES to the encoding branches of an MPEG-TS sender that
# feed its muxer "mux": videotestsrc's PATTERN with a running clock in H.264, a tone in AAC.
_net_ts_branches() {
    NET_TS_BRANCHES=(
        videotestsrc is-live=true pattern="$1" ! video/x-raw,width=640,height=360,framerate=30/1
        ! timeoverlay "font-desc=Sans 36"
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=1500 ! h264parse ! queue ! mux.
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux.
    )
}

# net_send_ts LINK FROM GROUP PORT PATTERN: an MPEG-TS stream in RTP, sent from address FROM out of
# link LINK (1 or 2), showing videotestsrc's PATTERN with a running clock.
net_send_ts() {
    local link=$1 from=$2 group=$3 port=$4 pattern=$5
    _net_ts_branches "$pattern"
    ip netns exec "$NET_TX" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host="$group" port="$port" bind-address="$from" multicast-iface="tx$link" ttl-mc=1 \
            auto-multicast=true sync=false "${NET_TS_BRANCHES[@]}" \
        >"$E2E_WORK/sender-$link-$from-$port.log" 2>&1 &
    E2E_PIDS+=($!)
}

# net_send_fec LINK GROUP PORT: VP8 + ULP FEC and Opus on PORT..PORT+3, out of link LINK.
net_send_fec() {
    local link=$1 group=$2 port=$3 sink
    sink="auto-multicast=true multicast-iface=tx$link ttl-mc=1 sync=false"
    ip netns exec "$NET_TX" gst-launch-1.0 -q rtpbin name=r \
        fec-encoders='fec,0="rtpulpfecenc\ percentage\=20\ pt\=100\ multipacket\=true";' \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! timeoverlay font-desc="Sans 36" \
        ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=1500000 ! rtpvp8pay pt=96 ! r.send_rtp_sink_0 \
        r.send_rtp_src_0 ! udpsink host="$group" port="$port" $sink \
        r.send_rtcp_src_0 ! udpsink host="$group" port=$((port + 1)) $sink async=false \
        audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 ! r.send_rtp_sink_1 \
        r.send_rtp_src_1 ! udpsink host="$group" port=$((port + 2)) $sink \
        r.send_rtcp_src_1 ! udpsink host="$group" port=$((port + 3)) $sink async=false \
        >"$E2E_WORK/sender-fec-$link-$port.log" 2>&1 &
    E2E_PIDS+=($!)
}

# net_send_ts_two_paths GROUP1 GROUP2 PORT: one MPEG-TS stream, one RTP payloader, its packets
# sent to GROUP1 out of link 1 and to GROUP2 out of link 2 (the same SSRC and sequence numbers).
net_send_ts_two_paths() {
    local group1=$1 group2=$2 port=$3
    _net_ts_branches smpte
    ip netns exec "$NET_TX" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! tee name=paths \
        paths. ! queue ! udpsink host="$group1" port="$port" multicast-iface=tx1 ttl-mc=1 auto-multicast=true sync=false \
        paths. ! queue ! udpsink host="$group2" port="$port" multicast-iface=tx2 ttl-mc=1 auto-multicast=true sync=false \
        "${NET_TS_BRANCHES[@]}" >"$E2E_WORK/sender-two-paths.log" 2>&1 &
    E2E_PIDS+=($!)
}

# net_drop LINK [EVERY]: drops the packets leaving the sender on link LINK: all of them, or one in
# EVERY at random.
net_drop() {
    if [ -n "${2:-}" ]; then
        ip netns exec "$NET_TX" nft add rule inet orvexloss out oifname "tx$1" numgen random mod "$2" 0 drop
    else
        ip netns exec "$NET_TX" nft add rule inet orvexloss out oifname "tx$1" drop
    fi
}

# net_restore: every link delivers again.
net_restore() {
    ip netns exec "$NET_TX" nft flush chain inet orvexloss out
}
