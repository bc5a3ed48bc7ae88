#!/usr/bin/env bash
# A floor of desktops, simulated: N network namespaces on one Linux bridge with multicast snooping
# on (the bridge is the IGMP querier), one sender of an MPEG-TS stream (1.5 Mbit/s) and the
# readiness check ("orvex --check --json") on every desktop at once. Then the network breaks for a
# fifth of them, a quarter of those each way, and the check runs again:
#
#   querier   the branch's switch hears no querier and has pruned the group: the desktop's
#             reports never reach the snooping bridge (dropped as they enter it), so it never
#             forwards the group there;
#   noforward the branch does not forward the group (a bridge rule drops it on that port);
#   rpfilter  the desktop sits on another subnet with the strict reverse-path filter on;
#   down      the desktop's link is down (the bridge's end of its cable).
#
# Reported per round: desktops ready, the time from join to first packet, the loss and the jitter
# (median, 95th percentile, worst), the sender's CPU (user: encoding and sending; system: the
# kernel's, which on one machine includes the bridge's copies to every member port, made in the
# sending softirq) and bytes sent while the checks ran, and for
# the broken round how many desktops named their real cause. For the first 20 desktops (fewer
# when N is smaller) the check's journal entries go through a journald of that desktop (its own
# mount and UTS namespace, host name desk-I), systemd-journal-upload and one central
# systemd-journal-remote, whose journal the bench reads back with journalctl.
#
#   bench/fleet_bench.sh BUILD_DIR [N] [SECONDS]     (default 10 desktops, checks of 10 s)
#
# Root only. Everything lives in namespaces this script makes (ofl<PID>…) and removes; addresses
# from 198.51.100.0/24 and 203.0.113.0/24.
set -u
BUILD=$(cd "${1:?usage: fleet_bench.sh BUILD_DIR [N] [SECONDS]}" && pwd) || exit 2
N=${2:-10}
DURATION=${3:-10}
ORVEX_BIN="$BUILD/Orvex"
[ -x "$ORVEX_BIN" ] || { echo "no $ORVEX_BIN"; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "fleet_bench.sh needs root (network namespaces)"; exit 2; }
[ "$N" -ge 5 ] && [ "$N" -le 200 ] || { echo "N from 5 to 200"; exit 2; }
JOURNALED=$((N < 20 ? N : 20))
GROUP=239.1.1.1
PORT=5004
P=ofl$$
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvex-fleet.XXXXXX")
PIDS=()
URL="orvex://open?globalUrl=passthrough://$GROUP:$PORT&webinar_id=fleet-$$"

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    sleep 1
    for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    ip netns list 2>/dev/null | awk -v p="$P" 'index($1, p) == 1 { print $1 }' | while read -r ns; do ip netns del "$ns"; done
    [ -n "${KEEP:-}" ] && echo "work folder kept: $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

ns() { local name=$1; shift; ip netns exec "$name" "$@"; }
quiet_ns() {
    ip netns add "$1"
    ns "$1" ip link set lo up
    ns "$1" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
}

# The hub: one bridge, snooping on, the bridge the querier (the kernel's default intervals: a
# query every 125 s, a membership kept 260 s after its last report).
quiet_ns "${P}h"
ns "${P}h" ip link add br0 type bridge mcast_snooping 1 mcast_querier 1
ns "${P}h" ip link set br0 up
ns "${P}h" nft add table bridge fleet
ns "${P}h" nft add chain bridge fleet forward '{ type filter hook forward priority 0; }'
ns "${P}h" nft add chain bridge fleet prerouting '{ type filter hook prerouting priority 0; }'

# attach NAMESPACE PORT ADDRESS: a veth from the namespace (eth0) to the bridge (PORT).
attach() {
    ip link add "$2" netns "${P}h" type veth peer name eth0 netns "$1"
    ns "${P}h" ip link set "$2" master br0 up
    ns "$1" ip addr add "$3" dev eth0
    ns "$1" ip link set eth0 up
}

quiet_ns "${P}s"
attach "${P}s" ps 198.51.100.1/24
ns "${P}s" ip route add 224.0.0.0/4 dev eth0
quiet_ns "${P}c"
attach "${P}c" pc 198.51.100.250/24
for i in $(seq 1 "$N"); do
    quiet_ns "${P}d$i"
    attach "${P}d$i" "p$i" "198.51.100.$((9 + i))/24"
    ns "${P}d$i" ip route add 224.0.0.0/4 dev eth0
    mkdir -p "$WORK/home$i"
done

ip netns exec "${P}s" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
    ! udpsink host=$GROUP port=$PORT multicast-iface=eth0 ttl-mc=1 auto-multicast=true sync=false \
    videotestsrc is-live=true pattern=smpte ! video/x-raw,format=I420,width=640,height=360,framerate=30/1 \
    ! timeoverlay ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=1500 ! h264parse ! queue ! mux. \
    >"$WORK/sender.log" 2>&1 &
SENDER=$!
PIDS+=($SENDER)
mkdir -p "$WORK/central"
ip netns exec "${P}c" /lib/systemd/systemd-journal-remote --listen-http=19532 --split-mode=none \
    --output="$WORK/central/central.journal" >"$WORK/remote.log" 2>&1 &
PIDS+=($!)
# The encoder starts, and the bridge settles: its first query is answered within 10 s, and until
# then memberships learned from joins alone may go.
sleep 12

# The checker of a journaled desktop: its own journald (private /run/systemd and /run/log, host
# name desk-I), the check, then the upload of its journal to the collector.
cat >"$WORK/journaled.sh" <<'EOF'
i=$1 out=$2 bin=$3 url=$4 duration=$5 work=$6
hostname "desk-$i"
mount -t tmpfs tmpfs /run/systemd && mount -t tmpfs tmpfs /run/log || exit 3
# "ip netns exec" gives the namespace a /sys of its own, without the control groups journald needs.
mountpoint -q /sys/fs/cgroup || mount -t cgroup2 cgroup2 /sys/fs/cgroup
[ -d /var/log/journal ] && mount -t tmpfs tmpfs /var/log/journal
mkdir -p /run/systemd/journal
/lib/systemd/systemd-journald >/dev/null 2>&1 &
journald=$!
for _ in $(seq 100); do [ -S /run/systemd/journal/socket ] && break; sleep 0.05; done
HOME="$work/home$i" "$bin" --check --json --duration "$duration" "$url" >"$out" 2>"$out.err"
echo $? >"$out.status"
journalctl --sync
timeout 60 /lib/systemd/systemd-journal-upload --url=http://198.51.100.250:19532 --follow=no \
    --save-state="$work/upload-state-$i" >"$out.upload" 2>&1
kill $journald
EOF

# round NAME: the check on every desktop at once; the sender's CPU ticks and bytes meanwhile.
round() {
    local name=$1 i ticks_before ticks_after bytes_before bytes_after started ended checks=()
    ticks_before=$(awk '{ print $14 "," $15 }' "/proc/$SENDER/stat")
    bytes_before=$(ns "${P}s" cat /sys/class/net/eth0/statistics/tx_bytes)
    started=$(date +%s.%N)
    for i in $(seq 1 "$N"); do
        local out="$WORK/$name-$i.json"
        if [ "$name" = healthy ] && [ "$i" -le "$JOURNALED" ]; then
            ns "${P}d$i" unshare --mount --uts --propagation private -- \
                bash "$WORK/journaled.sh" "$i" "$out" "$ORVEX_BIN" "$URL" "$DURATION" "$WORK" &
        else
            ( HOME="$WORK/home$i" ns "${P}d$i" "$ORVEX_BIN" --check --json --duration "$DURATION" "$URL" \
                >"$out" 2>"$out.err"; echo $? >"$out.status" ) &
        fi
        checks+=($!)
    done
    wait "${checks[@]}"
    ended=$(date +%s.%N)
    ticks_after=$(awk '{ print $14 "," $15 }' "/proc/$SENDER/stat")
    bytes_after=$(ns "${P}s" cat /sys/class/net/eth0/statistics/tx_bytes)
    python3 - "$name" "$N" "$WORK" "$ticks_before,$ticks_after" "$(getconf CLK_TCK)" \
        "$((bytes_after - bytes_before))" "$started" "$ended" "$WORK/broken.txt" <<'PY'
import json, sys, statistics
name, n, work, ticks, hz, sent, started, ended, broken_file = sys.argv[1:]
user0, system0, user1, system1 = (int(t) for t in ticks.split(","))
n, hz, sent, wall = int(n), int(hz), int(sent), float(ended) - float(started)
broken = {}
if name == "broken":
    for line in open(broken_file):
        i, kind = line.split()
        broken[int(i)] = kind
expected = {
    "querier": lambda t: t["verdict"] == "silent" and "no packet of this group has reached the interface" in t["cause"],
    "noforward": lambda t: t["verdict"] == "silent" and "no packet of this group has reached the interface" in t["cause"],
    "rpfilter": lambda t: t["verdict"] == "silent" and "(reverse-path filter)" in t["cause"],
    "down": lambda t: t["verdict"] == "silent" and t["cause"] == "interface eth0 is down (no link: its cable or the far end)",
}
ready, first, loss, jitter, named, statuses, unread = 0, [], [], [], {}, {}, 0
for i in range(1, n + 1):
    try:
        d = json.load(open(f"{work}/{name}-{i}.json"))
    except (OSError, ValueError):
        unread += 1
        continue
    statuses[d["status"]] = statuses.get(d["status"], 0) + 1
    t = d["endpoints"][0]["targets"][0]
    if t["verdict"] == "ready":
        ready += 1
        first.append(t["first_packet_s"] * 1000)
        loss.append(t["loss_percent"])
        jitter.append(t["jitter_ms"])
    if i in broken:
        kind = broken[i]
        ok, total = named.get(kind, (0, 0))
        named[kind] = (ok + (1 if expected[kind](t) else 0), total + 1)
        if not expected[kind](t):
            print(f"  desktop {i} ({kind}) answered: {t['line']}")
def spread(values, unit):
    if not values:
        return "none"
    values = sorted(values)
    p95 = values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]
    return f"median {statistics.median(values):.2f}{unit}, p95 {p95:.2f}{unit}, worst {values[-1]:.2f}{unit}"
print(f"{name}: N={n}, desktops ready {ready} of {n} (exit statuses {dict(sorted(statuses.items()))}"
      + (f", {unread} answers unreadable" if unread else "") + ")")
print(f"  join to first packet: {spread(first, ' ms')}")
print(f"  loss: {spread(loss, '%')}")
print(f"  jitter: {spread(jitter, ' ms')}")
print(f"  sender: CPU {100.0 * (user1 - user0) / hz / wall:.1f}% user + {100.0 * (system1 - system0) / hz / wall:.1f}% system"
      f" of one core, {sent / wall * 8 / 1e6:.2f} Mbit/s sent "
      f"({sent} bytes in {wall:.1f} s)")
for kind, (ok, total) in sorted(named.items()):
    print(f"  broken by {kind}: {ok} of {total} named the real cause")
PY
}

round healthy

# The central journal: one entry per journaled desktop's answer, each from its own host.
sleep 1
python3 - "$WORK/central/central.journal" "$JOURNALED" <<'PY'
import json, subprocess, sys
path, journaled = sys.argv[1], int(sys.argv[2])
out = subprocess.run(["journalctl", "--file", path, "-o", "json", "--no-pager",
                      "MESSAGE_ID=95befb10a23e4a01808cbef5bffec67b"], capture_output=True, text=True).stdout
entries = [json.loads(line) for line in out.splitlines() if line.strip()]
hosts = {e.get("_HOSTNAME") for e in entries}
ready = sum(1 for e in entries if e.get("ORVEX_READY") == "1")
print(f"central journal: {len(entries)} check entries from {len(hosts)} desktops of {journaled} journaled, {ready} ready"
      f", fields of the first: " + ", ".join(f"{k}={v}" for k, v in sorted(entries[0].items()) if k.startswith("ORVEX_"))
      if entries else "central journal: no check entries")
PY

# Break a fifth of the desktops, each way in turn.
: >"$WORK/broken.txt"
kinds=(querier noforward rpfilter down)
k=0
for i in $(seq 5 5 "$N"); do
    kind=${kinds[$((k % 4))]}
    k=$((k + 1))
    echo "$i $kind" >>"$WORK/broken.txt"
    case $kind in
    querier)
        ns "${P}h" nft add rule bridge fleet prerouting iifname "p$i" ip protocol igmp drop
        # Its membership has lapsed meanwhile (260 s after the last report).
        ns "${P}h" bridge mdb del dev br0 port "p$i" grp $GROUP 2>/dev/null
        ;;
    noforward) ns "${P}h" nft add rule bridge fleet forward oifname "p$i" ip daddr $GROUP drop ;;
    rpfilter)
        ns "${P}d$i" ip addr flush dev eth0
        ns "${P}d$i" ip addr add "203.0.113.$((9 + i > 254 ? i - 200 : 9 + i))/24" dev eth0
        ns "${P}d$i" ip route add 224.0.0.0/4 dev eth0
        ns "${P}d$i" sysctl -qw net.ipv4.conf.all.rp_filter=1 net.ipv4.conf.eth0.rp_filter=1
        ;;
    down) ns "${P}h" ip link set "p$i" down ;;
    esac
done
sleep 1
round broken
