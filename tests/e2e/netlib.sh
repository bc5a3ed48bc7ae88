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

# _net_outputs NAME PORT DELAY_MS LINK:GROUP...: sets NET_OUTPUTS to a tee NAME whose branches send
# each packet to every GROUP and PORT out of its LINK (1 or 2), those after the first DELAY_MS later.
_net_outputs() {
    local name=$1 port=$2 delay=$3 target hold=()
    shift 3
    NET_OUTPUTS=(tee name="$name")
    for target in "$@"; do
        NET_OUTPUTS+=("$name." ! queue "${hold[@]}" ! udpsink host="${target#*:}" port="$port"
            multicast-iface="tx${target%%:*}" ttl-mc=1 auto-multicast=true sync=false async=false)
        if [ "$delay" -gt 0 ]; then
            hold=(min-threshold-time=$((delay * 1000000)) max-size-time=0 max-size-buffers=0 max-size-bytes=0)
        fi
    done
}

# net_send_fec PORT DELAY_MS LINK:GROUP...: VP8 + ULP FEC and Opus on PORT..PORT+3, one payloader per
# session, each packet sent to every GROUP out of its LINK (the same SSRC and sequence numbers on
# each path); the RTP packets of the second path come DELAY_MS after the first's.
net_send_fec() {
    local port=$1 delay=$2 video audio video_rtcp audio_rtcp
    shift 2
    _net_outputs video "$port" "$delay" "$@"
    video=("${NET_OUTPUTS[@]}")
    _net_outputs video_rtcp $((port + 1)) 0 "$@"
    video_rtcp=("${NET_OUTPUTS[@]}")
    _net_outputs audio $((port + 2)) "$delay" "$@"
    audio=("${NET_OUTPUTS[@]}")
    _net_outputs audio_rtcp $((port + 3)) 0 "$@"
    audio_rtcp=("${NET_OUTPUTS[@]}")
    ip netns exec "$NET_TX" gst-launch-1.0 -q rtpbin name=r \
        fec-encoders='fec,0="rtpulpfecenc\ percentage\=20\ pt\=100\ multipacket\=true";' \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! timeoverlay font-desc="Sans 36" \
        ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=1500000 ! rtpvp8pay pt=96 ! r.send_rtp_sink_0 \
        r.send_rtp_src_0 ! "${video[@]}" r.send_rtcp_src_0 ! "${video_rtcp[@]}" \
        audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 ! r.send_rtp_sink_1 \
        r.send_rtp_src_1 ! "${audio[@]}" r.send_rtcp_src_1 ! "${audio_rtcp[@]}" \
        >"$E2E_WORK/sender-fec-$port.log" 2>&1 &
    E2E_PIDS+=($!)
}

# net_send_ts_paths PORT DELAY_MS LINK:GROUP...: one MPEG-TS stream, one RTP payloader, each packet
# sent to every GROUP out of its LINK (the same SSRC and sequence numbers on each path); the second
# path's packets come DELAY_MS after the first's.
net_send_ts_paths() {
    local port=$1 delay=$2
    shift 2
    _net_ts_branches smpte
    _net_outputs paths "$port" "$delay" "$@"
    ip netns exec "$NET_TX" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! "${NET_OUTPUTS[@]}" \
        "${NET_TS_BRANCHES[@]}" >"$E2E_WORK/sender-ts-paths-$port.log" 2>&1 &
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

# net_moving_throughout SECONDS NAME: screenshots of the video area ($VIDEO_GEOMETRY) every half
# second for SECONDS, named NAME-N.png; succeeds when each shows another picture than the one before.
net_moving_throughout() {
    local i previous="" shot still=0
    for i in $(seq 1 $(($1 * 2))); do
        shot="$E2E_WORK/$2-$i.png"
        e2e_screenshot "$shot"
        if [ -n "$previous" ] && ! e2e_region_differs "$previous" "$shot" "$VIDEO_GEOMETRY"; then
            e2e_log "$2: screenshot $i shows the same picture as the one before"
            still=$((still + 1))
        fi
        previous=$shot
        sleep 0.5
    done
    [ "$still" -eq 0 ]
}

_net_statistics_lines() { grep -a -c 'Stream statistics:' "$ORVEX_LOG"; }
_net_last_lost() { grep -a 'Stream statistics:' "$ORVEX_LOG" | tail -1 | sed -n 's/.* packets received, \([0-9]*\) lost.*/\1/p'; }
_net_statistics_after() { [ "$(_net_statistics_lines)" -gt "$1" ]; }

# net_outages_cost_nothing [ENDPOINT]: with the viewer playing and its video area known, link 1
# goes dark for 3 s, then link 2 for 3 s. Checks that the picture moves throughout, that nothing
# fails over and that the statistics count no packet lost over the outages; for an endpoint of two
# paths (ENDPOINT, as the log names it), also that each path's silence is logged once when it goes
# and once when it comes back. Link 2 goes dark as link 1 comes back: where one path's copies lag,
# it is link 1's, or the packets still on their way over link 2 would be lost with it.
net_outages_cost_nothing() {
    local endpoint=${1:-} lost_before lines failovers_before path1_moving path2_moving lost_after
    e2e_check "the statistics count the packets" e2e_wait_log_matching 'Stream statistics:.* [0-9]+ packets received' 30
    lost_before=$(_net_last_lost)
    failovers_before=$(e2e_log_count 'timed out. Try failover')
    net_drop 1
    net_moving_throughout 3 link1-dark
    path1_moving=$?
    net_restore
    net_drop 2
    net_moving_throughout 3 link2-dark
    path2_moving=$?
    net_restore
    e2e_check "the picture moves throughout while one link at a time is dark" test "$path1_moving$path2_moving" = 00
    if [ -n "$endpoint" ]; then
        e2e_check "the dark path is logged once when it goes silent" \
            test "$(e2e_log_count "Path 1 of \"$endpoint\" is silent")" = 1
        e2e_check "and once when it comes back" \
            e2e_wait_log_matching "Path 1 of \"$endpoint\" receives again after [0-9]+ s of silence" 5
        e2e_check "the other path, too" \
            e2e_wait_log_matching "Path 2 of \"$endpoint\" receives again after [0-9]+ s of silence" 10
    fi
    e2e_check "no failover" test "$(e2e_log_count 'timed out. Try failover')" = "$failovers_before"
    lines=$(_net_statistics_lines)
    e2e_check "the statistics are written after the outages" e2e_wait_until 30 _net_statistics_after "$lines"
    lost_after=$(_net_last_lost)
    e2e_check "no packet lost in the statistics (lost before the outages $lost_before, after $lost_after)" \
        test "$lost_after" = "$lost_before"
}
