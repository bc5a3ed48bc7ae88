#!/usr/bin/env bash
# The readiness check ("orvex --check"), without a display, against real senders on two links of
# a sender namespace (tests/e2e/netlib.sh): a ready passthrough and FEC endpoint, a
# source-specific one beside a second sender of its group, two paths of which one is dark (its
# quiet link: the network does not forward), silent groups with their causes (no sender, an
# interface that is down, one without an address, one that does not exist, no multicast route),
# a fec stream without its audio port, a group a firewall rule drops beside a live one, a
# reachable and an unreachable playlist; the exit statuses (0, 1, 2, 64), the JSON document's
# fields and the entries in a journal of the test's own.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/netlib.sh"
source "$(dirname "$0")/journallib.sh"
journal_reexec "$@"
e2e_begin "$@"
net_links || e2e_fail "the links are made"
journal_start || e2e_end
CHECK_ID=95befb10a23e4a01808cbef5bffec67b

for group in 239.1.1.1 239.1.1.3 232.1.1.1 239.1.1.5 239.9.9.9; do net_route "$group" 1; done
net_route 239.2.2.5 2
net_send_ts 1 192.0.2.1 239.1.1.1 5004 smpte
net_send_fec 5000 0 1:239.1.1.3
net_send_ts 1 192.0.2.2 232.1.1.1 5006 ball
net_send_ts 1 192.0.2.1 232.1.1.1 5006 snow
net_send_ts_paths 5008 0 1:239.1.1.5 2:239.2.2.5
net_drop 2
mkdir -p "$E2E_WORK/web"
printf '#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nseg00001.ts\n' >"$E2E_WORK/web/live.m3u8"
e2e_http_server "$E2E_WORK/web" 8090
# Every live sender on the wire (the dark path's group is dropped on the way).
for sender in 239.1.1.1:5004 239.1.1.3:5000 239.1.1.3:5002 232.1.1.1:5006 239.1.1.5:5008; do
    e2e_wait_sender "${sender%:*}" "${sender#*:}" 60 || e2e_log "the sender on $sender is not heard"
done

# [DURATION=SECONDS] check NAME URL [OPTIONS...]: runs the check (4 s unless told) without a
# display; its output in $E2E_WORK/NAME.out, its status in CHECK_STATUS. A check that needs no
# stream's figures, only its first packet or none, runs for 2 s.
check() {
    local name=$1 url=$2
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u PULSE_SERVER timeout 120 "$ORVEX_BIN" --check --duration "${DURATION:-4}" "$@" "$url" \
        >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err"
    CHECK_STATUS=$?
    e2e_log "$name (status $CHECK_STATUS):"
    cat "$E2E_WORK/$name.out" "$E2E_WORK/$name.err"
}
# line NAME REGEX: whether a line of the check's output matches.
line() { grep -qE -- "$2" "$E2E_WORK/$1.out"; }
# json NAME PYTHON_CONDITION: whether the condition holds of the JSON document `d`.
json() { python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); sys.exit(0 if eval("(" + sys.argv[2] + ")") else 1)' "$E2E_WORK/$1.out" "$2"; }

ALL="orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=fec://239.1.1.3:5000"
ALL+="&failoverUrl=passthrough://192.0.2.2@232.1.1.1:5006&failoverUrl=passthrough://239.1.1.5:5008,239.2.2.5:5008"
ALL+="&failoverUrl=passthrough://239.9.9.9:5012&failoverUrl=http://viewer:s3cret@127.0.0.1:8090/live.m3u8?token=t0ken"
ALL+="&failoverUrl=http://127.0.0.1:8091/live.m3u8&webinar_id=town-hall-7"
check lines "$ALL"
e2e_check "the first endpoint ready: status 0" test "$CHECK_STATUS" = 0
e2e_check "passthrough: ready, with its figures" \
    line lines '^239\.1\.1\.1:5004 on rx1: first packet after [0-9.]+ s, 0\.0% lost, jitter [0-9.]+ ms, [0-9.]+ (k|M)bit/s: ready$'
e2e_check "fec: ready, its FEC packets counted" line lines '^239\.1\.1\.3:5000 on rx1: .*, [0-9]+ FEC packets: ready$'
e2e_check "source-specific: ready" line lines '^192\.0\.2\.2@232\.1\.1\.1:5006 on rx1: first packet .*: ready$'
e2e_check "two paths: the live one ready" line lines '^239\.1\.1\.5:5008 on rx1: first packet .*: ready$'
e2e_check "and the dark one silent: joined, and nothing of its group came" line lines \
    '^239\.2\.2\.5:5008 on rx2: no packet in [0-9.]+ s, joined on rx2 at [0-9:]{8}, no packet of this group has reached the interface: silent$'
e2e_check "a group without a sender: silent, with the cause" \
    line lines '^239\.9\.9\.9:5012 on rx1: no packet in [0-9.]+ s, joined on rx1 at [0-9:]{8}, no packet of this group has reached the interface: silent$'
e2e_check "the reachable playlist: ready, its URL without user, password or query" \
    line lines '^http://127\.0\.0\.1:8090/live\.m3u8: playlist of [0-9]+ bytes after [0-9.]+ s: ready$'
e2e_check "the unreachable one: not ready" line lines '^http://127\.0\.0\.1:8091/live\.m3u8: connection refused after .*: not ready$'
e2e_check "no secret in the output" bash -c '! grep -qE "s3cret|t0ken" "$1"' _ "$E2E_WORK/lines.out"

check json "$ALL" --json
e2e_check "the JSON document: status, version, duration and the endpoints in order" \
    json json 'd["status"] == 0 and d["version"] == "4.9.1" and d["duration_s"] == 4
        and [e["position"] for e in d["endpoints"]] == list(range(1, 8))
        and [e["ready"] for e in d["endpoints"]] == [True, True, True, True, False, True, False]'
e2e_check "the passthrough target's figures" json json '(lambda t: t["interface"] == "rx1" and t["joined"]
        and 0 <= t["first_packet_s"] < 4 and t["rtp_packets"] > 100 and t["datagrams"] == t["rtp_packets"]
        and t["lost"] == 0 and t["loss_percent"] == 0 and t["reordered"] == 0 and t["duplicated"] == 0
        and t["jitter_ms"] >= 0 and t["bitrate_bps"] > 500000 and t["fec_packets"] == 0 and t["verdict"] == "ready"
        )(d["endpoints"][0]["targets"][0])'
e2e_check "the FEC target counts payload type 100" json json 'd["endpoints"][1]["targets"][0]["fec_packets"] > 10'
e2e_check "the FEC target listens on its four ports, the media ones' RTP packets summed" json json '(lambda t:
        [(p["port"], p["control"]) for p in t["ports"]] == [(5000, False), (5001, True), (5002, False), (5003, True)]
        and t["ports"][2]["rtp_packets"] > 50 and t["ports"][2]["fec_packets"] == 0 and t["ports"][1]["rtp_packets"] == 0
        and t["rtp_packets"] == t["ports"][0]["rtp_packets"] + t["ports"][2]["rtp_packets"] and t["senders"] == 2
        and t["datagrams"] == sum(p["datagrams"] for p in t["ports"]))(d["endpoints"][1]["targets"][0])'
e2e_check "the source-specific target hears its one sender of two" \
    json json 'd["endpoints"][2]["targets"][0]["senders"] == 1 and d["endpoints"][2]["targets"][0]["source"] == "192.0.2.2"'
e2e_check "two paths: path 1 ready, path 2 silent" json json '[(t["path"], t["verdict"]) for t in d["endpoints"][3]["targets"]]
        == [(1, "ready"), (2, "silent")]'
e2e_check "the silent target's cause" json json 'd["endpoints"][4]["targets"][0]["cause"].startswith("joined on rx1 at ")
        and d["endpoints"][4]["targets"][0]["first_packet_s"] is None'
e2e_check "the playlists: HTTP 200 and a refused connection" json json 'd["endpoints"][5]["http_status"] == 200
        and d["endpoints"][5]["playlist"] and d["endpoints"][5]["endpoint"] == "http://127.0.0.1:8090/live.m3u8"
        and d["endpoints"][6]["error"] == "connection refused"'

e2e_check "the journal has an entry per answer, with its figures" test "$(journal_count 'e["ORVEX_RECORD"] == "check"
        and e["ORVEX_WEBINAR_ID"] == "town-hall-7"' MESSAGE_ID=$CHECK_ID)" -ge 16
e2e_check "a ready entry" journal_has 1 'e["ORVEX_ADDRESS"] == "239.1.1.1:5004" and e["ORVEX_READY"] == "1"
        and e["ORVEX_INTERFACE"] == "rx1" and e["ORVEX_ENDPOINT"] == "passthrough://239.1.1.1:5004"
        and e["ORVEX_POSITION"] == "1" and int(e["ORVEX_BITRATE"]) > 0 and e["PRIORITY"] == "6"' MESSAGE_ID=$CHECK_ID
e2e_check "a silent entry, with its cause" journal_has 1 'e["ORVEX_ADDRESS"] == "239.9.9.9:5012" and e["ORVEX_READY"] == "0"
        and e["ORVEX_CAUSE"].startswith("joined on rx1 at ") and e["PRIORITY"] == "4"' MESSAGE_ID=$CHECK_ID
e2e_check "no entry holds a secret" test "$(journal_count '"s3cret" in json.dumps(e) or "t0ken" in json.dumps(e)')" = 0

# A fec stream whose audio port the network drops: it arrives, but not whole.
ip netns exec "$NET_TX" nft add chain inet orvexloss ports '{ type filter hook output priority 0; }'
ip netns exec "$NET_TX" nft add rule inet orvexloss ports udp dport 5002 drop
DURATION=2 check fec_no_audio "orvex://open?globalUrl=fec://239.1.1.3:5000&journal=off"
ip netns exec "$NET_TX" nft delete chain inet orvexloss ports
e2e_check "fec without its audio: incomplete, the silent port named, status 2" bash -c '[ "$1" = 2 ] && grep -qE "$2" "$3"' _ \
    "$CHECK_STATUS" '^239\.1\.1\.3:5000 on rx1: first packet .*, [0-9]+ FEC packets, nothing on port 5002: incomplete$' \
    "$E2E_WORK/fec_no_audio.out"

# A firewall rule here that drops one group beside a live one: the check names it.
nft add table inet checkhere
nft add chain inet checkhere in '{ type filter hook input priority 0; }'
nft add rule inet checkhere in ip daddr 239.1.1.1 drop
check firewall "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=passthrough://239.1.1.5:5008&journal=off"
nft delete table inet checkhere
e2e_check "a group dropped by a firewall rule beside a live one: the rule named" line firewall \
    '^239\.1\.1\.1:5004 on rx1: no packet in [0-9.]+ s, packets reach rx1 but the system drops them \(a firewall rule\): silent$'
e2e_check "and the live one ready" line firewall '^239\.1\.1\.5:5008 on rx1: first packet .*: ready$'

DURATION=2 check later "orvex://open?globalUrl=passthrough://239.9.9.9:5012&failoverUrl=passthrough://239.1.1.1:5004"
e2e_check "only a later endpoint ready: status 1" test "$CHECK_STATUS" = 1
DURATION=2 check unicast_only "orvex://open?globalUrl=passthrough://239.9.9.9:5012&failoverUrl=http://127.0.0.1:8090/live.m3u8"
e2e_check "only the unicast fallback ready: status 1" test "$CHECK_STATUS" = 1

# Interfaces named: one whose link is down (its far end is), one without an address, one that
# does not exist.
ip link add rx3 type veth peer name tx3
ip addr add 203.0.113.10/24 dev rx3
ip link set rx3 up
ip link add rx4 type veth peer name tx4
sysctl -qw net.ipv6.conf.rx4.disable_ipv6=1
ip link set rx4 up
ip link set tx4 up
DURATION=2 check interfaces "orvex://open?globalUrl=passthrough://239.1.1.1:5004&multicastIface=rx3,rx4,rx9&journal=off"
e2e_check "none ready: status 2" test "$CHECK_STATUS" = 2
e2e_check "the interface that is down is named as the cause" \
    line interfaces '^239\.1\.1\.1:5004 on rx3: no packet in [0-9.]+ s, interface rx3 is down \(no link: its cable or the far end\): silent$'
e2e_check "the one that does not exist, too" \
    line interfaces '^239\.1\.1\.1:5004 on rx9: cannot join 239\.1\.1\.1 on rx9: the system has no interface for the group \(no route for it, or no such interface\) \(interface rx9 does not exist\): join failed$'
e2e_check "the one without an address, too" \
    line interfaces '^239\.1\.1\.1:5004 on rx4: .*interface rx4 has no address.*: (silent|join failed)$'
e2e_check "journal=off: no entry of that check" test "$(journal_count 'e["ORVEX_INTERFACE"] == "rx3"')" = 0
ip link del rx3
ip link del rx4

# No route for multicast at all: the join fails, and the check says why.
ip route del 224.0.0.0/4 dev lo
DURATION=2 check noroute "orvex://open?globalUrl=passthrough://239.8.8.8:5004"
e2e_check "no route: status 2, the cause named" line noroute '^239\.8\.8\.8:5004: .*no network route for multicast on this machine.*: join failed$'
ip route add 224.0.0.0/4 dev lo

for bad in "orvex://open" "orvex://open?timeout=3" "orvex://open?globalUrl=fec://239.1.1.1:70000" "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=fec://[zz::1]:5000"; do
    check malformed "$bad"
    e2e_check "a malformed URL ($bad): status 64" test "$CHECK_STATUS" = 64
done
check options "orvex://open?globalUrl=passthrough://239.1.1.1:5004" --duration soon
e2e_check "an unreadable duration: status 64" test "$CHECK_STATUS" = 64

e2e_end
