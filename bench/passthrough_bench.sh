#!/usr/bin/env bash
# Passthrough playback cost: the viewer against gst-launch-1.0 running the same pipeline description
# with glimagesink in place of qmlglsink, VLC with its default settings and ffplay, all four playing
# one 1280x720 30 fps stream side by side under Xvfb, in a private network namespace. Several
# rounds; CPU seconds and peak memory of each process, the viewer's ratios to each within the round
# and the median ratios. bench/failover_bench.sh times the failover and
# bench/memory_bench.sh weighs the whole process tree.
#
#   bench/passthrough_bench.sh BUILD_DIR [ROUNDS] [SECONDS]
set -u
BUILD=$(cd "${1:?usage: passthrough_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" && pwd)
ROUNDS=${2:-3}
PLAY_SECONDS=${3:-20}
export ORVEX_BIN="$BUILD/Orvex" ORVEX_XCLOSE="$BUILD/tests/xclose"
export ORVEX_SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
source "$ORVEX_SOURCE_DIR/tests/e2e/lib.sh"
source "$ORVEX_SOURCE_DIR/bench/lib.sh" # the reference's description
E2E_NAME=passthrough_bench
e2e_begin "$@"
bench_xclose
bench_require vlc ffmpeg
bench_sound_server

# send_720p GROUP PORT PATTERN: the stream of the benchmark.
send_720p() {
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host="$1" port="$2" auto-multicast=true ttl-mc=0 sync=false \
        videotestsrc is-live=true pattern="$3" ! video/x-raw,width=1280,height=720,framerate=30/1 \
        ! timeoverlay font-desc="Sans 48" \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=3000 ! h264parse ! queue ! mux. \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
}

# cpu_seconds PID: user + system time of the process.
cpu_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
}
peak_kib() {
    awk '/^VmHWM/ { print $2 }' "/proc/$1/status"
}

send_720p 239.1.1.1 5004 smpte
results=()
for round in $(seq "$ROUNDS"); do
    : >"$ORVEX_LOG"
    (eval "exec gst-launch-1.0 -q $(bench_passthrough_reference 239.1.1.1 5004)" >/dev/null 2>&1) &
    reference=$!
    (bench_vlc passthrough 239.1.1.1 5004 >/dev/null 2>&1) &
    vlc=$!
    (bench_ffplay passthrough 239.1.1.1 5004 >/dev/null 2>&1) &
    ffplay=$!
    E2E_PIDS+=($reference $vlc $ffplay)
    # The viewer starts last, so that its window is on top: Qt Quick stops drawing a window that others
    # cover entirely, which would spare it the work the other players do.
    sleep 2
    e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
    e2e_wait_log "Set pipeline in VideoElement" 30 >/dev/null
    sleep 3 # every player past its start
    players=("$ORVEX_PID" "$reference" "$vlc" "$ffplay")
    starts=()
    for pid in "${players[@]}"; do starts+=("$(cpu_seconds "$pid")"); done
    sleep "$PLAY_SECONDS"
    row=""
    for i in "${!players[@]}"; do
        row+="$(python3 -c "print(round($(cpu_seconds "${players[$i]}") - ${starts[$i]}, 2))") "
    done
    for pid in "${players[@]}"; do row+="$(peak_kib "$pid") "; done
    kill -INT "$reference" 2>/dev/null
    bench_stop "$vlc"
    bench_stop "$ffplay"
    e2e_close_orvex >/dev/null
    results+=("$row")
    echo "round $round: CPU seconds viewer, reference, VLC, ffplay, then peak KiB of each: $row"
done

python3 - "$PLAY_SECONDS" "${results[@]}" <<'PY'
import statistics, sys
seconds = float(sys.argv[1])
rows = [list(map(float, r.split())) for r in sys.argv[2:]]
names = ["reference", "VLC", "ffplay"]
print(f"\n{'round':>5} {'viewer CPU s':>13} {'ref CPU s':>10} {'VLC CPU s':>10} {'ffplay CPU s':>13}"
      f" {'/ref':>6} {'/VLC':>6} {'/ffplay':>8} {'viewer MiB':>11} {'ref MiB':>8} {'mem /ref':>9}")
for i, r in enumerate(rows, 1):
    print(f"{i:>5} {r[0]:>13.2f} {r[1]:>10.2f} {r[2]:>10.2f} {r[3]:>13.2f} {r[0]/r[1]:>6.3f} {r[0]/r[2]:>6.3f}"
          f" {r[0]/r[3]:>8.3f} {r[4]/1024:>11.1f} {r[5]/1024:>8.1f} {r[4]/r[5]:>9.3f}")
for column, name in enumerate(names, 1):
    print(f"median CPU ratio, viewer / {name}: {statistics.median(r[0] / r[column] for r in rows):.3f}")
print("goals: at most 0.85 of the reference's, at most 1.10 of ffplay's")
print(f"median peak-memory ratio (viewer / reference, the processes alone): {statistics.median(r[4] / r[5] for r in rows):.3f}")
print(f"viewer CPU load: {statistics.median(r[0] for r in rows) / seconds * 100:.0f}% of one core over {seconds:.0f} s")
PY

e2e_pass "benchmark ran"
e2e_end
