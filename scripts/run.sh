#!/usr/bin/env bash
# Builds Orvex and plays a locally generated stream in it: a sender of an MPEG-TS (H.264 + AAC)
# stream over RTP and the viewer, both inside a private network namespace so that no packet leaves
# the machine. Without a display the viewer runs under Xvfb and a screenshot is saved.
#   scripts/run.sh [SECONDS]    (default: until the window is closed; 15 s without a display)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${ORVEX_RUN_IN_NETNS:-}" ]; then
    bash scripts/build.sh
    export ORVEX_RUN_IN_NETNS=1
    if [ "$(id -u)" -eq 0 ]; then exec unshare --net -- bash "$0" "$@"; fi
    exec unshare --net --map-root-user -- bash "$0" "$@"
fi

ip link set lo up
ip link set lo multicast on
ip route add 224.0.0.0/4 dev lo

GROUP=239.1.1.1
PORT=5004
URL="orvex://open?globalUrl=passthrough://$GROUP:$PORT&appLog"
work=$(mktemp -d /tmp/orvex-run.XXXXXX)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
    ! udpsink host=$GROUP port=$PORT auto-multicast=true ttl-mc=0 sync=false \
    videotestsrc is-live=true pattern=smpte ! video/x-raw,width=1280,height=720,framerate=30/1 \
    ! timeoverlay font-desc="Sans 48" \
    ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=3000 ! h264parse ! queue ! mux. \
    audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. \
    >"$work/sender.log" 2>&1 &
pids+=($!)

# Qt WebEngine refuses to start as root with its sandbox on; this demo turns it off only then.
# The viewer itself never does.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ -n "${DISPLAY:-}" ]; then
    echo "Playing $URL (close the window to stop)"
    if [ -n "${1:-}" ]; then
        ./build/Orvex "$URL" & viewer=$!
        sleep "$1"; ./build/tests/xclose Orvex >/dev/null || true; wait "$viewer"
    else
        ./build/Orvex "$URL"
    fi
    exit 0
fi

# Only this namespace's abstract socket: no lock file or socket shared with the machine's displays.
Xvfb :99 -nolock -nolisten tcp -nolisten unix -screen 0 1600x900x24 >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=:99
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export LIBGL_ALWAYS_SOFTWARE=1
echo "No display: playing $URL under Xvfb ($DISPLAY)"
./build/Orvex "$URL" & viewer=$!
sleep "${1:-15}"
import -window root "$work/orvex-screenshot.png"
./build/tests/xclose Orvex >/dev/null || true
code=0
wait "$viewer" || code=$?
echo "Viewer ended with exit code $code"
echo "Screenshot: $work/orvex-screenshot.png"
echo "Application log: $HOME/orvex-app.log"
