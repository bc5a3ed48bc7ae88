#!/usr/bin/env bash
# Playback cost at the same number of pixels drawn: six players side by side under Xvfb, in a
# private network namespace, each on one stream of H.264 (8-bit 4:2:0 unless told, colour bars
# under a running clock) and each with a window the size of the video:
#
#   viewer      the viewer as it starts here (its output chosen from the renderer: the image output
#               on this machine's software renderer), its video area (its whole window) sized to
#               the picture
#   viewer-gl   the viewer with ORVEX_VIDEO_OUTPUT=opengl: qmlglsink in the OpenGL scene graph
#   floor       decode -> videoconvert -> ximagesink (gst-launch-1.0), no GL: the least any player
#               can spend to put the stream on an X11 window here
#   reference   the viewer's passthrough description with glimagesink (gst-launch-1.0)
#   ffplay      ffplay with its defaults
#   VLC         VLC with its defaults
#
# Every player runs pinned to the same cores (BENCH_CORES, default 8-13; the sender on
# BENCH_SENDER_CORES, default 6-7) with a HOME and XDG_RUNTIME_DIR of its own, so that neither
# viewer hands its launch to the other. Each round plays all six at once for the measured seconds,
# checks that each drew (its clock moved), and takes CPU seconds (user + system) of each process;
# ratios are taken within a round, and the summary gives the median and the spread (lowest and
# highest) over the rounds in which both players of a ratio drew. The viewer's log says how many
# of its pictures were replaced by a newer one before they could be drawn.
#
#   bench/cpu_bench.sh BUILD_DIR [ROUNDS] [SECONDS]   (default 3 rounds of 20 s; BENCH_SIZES limits
#   the stream sizes, "720p30 1080p60" unless told; BENCH_FORMAT sends another picture format than
#   8-bit 4:2:0, "I420": "Y444" for 8-bit 4:4:4, "I420_10LE" for 10-bit 4:2:0, "Y444_10LE")
BENCH_NAME=cpu_bench
export E2E_SCREEN=${E2E_SCREEN:-5900x2350x24}
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: cpu_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-3}
PLAY_SECONDS=${3:-20}
CORES=${BENCH_CORES:-8-13}
FORMAT=${BENCH_FORMAT:-I420}
SENDER_CORES=${BENCH_SENDER_CORES:-6-7}
bench_require vlc ffmpeg
bench_sound_server
GROUP=239.1.1.1
PORT=5000
# Rows of the viewer's window outside its video area: none, the toolbar is drawn over the picture.
VIEWER_CHROME=0
PLAYERS=(viewer viewer-gl floor reference ffplay VLC)

# private_home NAME: the home folder of a player.
private_home() {
    echo "$E2E_WORK/players/$1/home"
}

# private_env NAME: the environment of a player with its own home and runtime folder, made anew
# (with the viewer's GStreamer registry, so that no player scans the plugins on the clock).
private_env() {
    local folder="$E2E_WORK/players/$1"
    rm -rf "$folder"
    mkdir -p "$folder/home" "$folder/run"
    chmod 700 "$folder/run"
    [ -d "$HOME/.orvex" ] && cp -r "$HOME/.orvex" "$folder/home/"
    echo "HOME=$folder/home XDG_RUNTIME_DIR=$folder/run"
}

# floor_description GROUP PORT: the receiving graph of the reference up to the decoder, then
# videoconvert and ximagesink.
floor_description() {
    echo "udpsrc timeout=5000000000 address=$1 port=$2 auto-multicast=true caps=\"$BENCH_TS_CAPS\" \
! rtpjitterbuffer ! rtpmp2tdepay ! tsdemux latency=100 ! video/x-h264 ! queue ! h264parse ! avdec_h264 \
! videoconvert ! ximagesink sync=true async=false"
}

# send SIZE: starts the sender of a size ("720p30" or "1080p60") in FORMAT (x264enc keeps the
# picture's chroma sampling and depth: High 4:4:4 or High 10 for those), a keyframe a second; sets
# WIDTH and HEIGHT.
send() {
    local rate=30 bitrate=3000
    WIDTH=1280 HEIGHT=720
    [ "$1" = 1080p60 ] && WIDTH=1920 HEIGHT=1080 rate=60 bitrate=8000
    taskset -c "$SENDER_CORES" gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host=$GROUP port=$PORT auto-multicast=true ttl-mc=0 sync=false \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,format=$FORMAT,width=$WIDTH,height=$HEIGHT,framerate=$rate/1 \
        ! timeoverlay font-desc="Sans 48" \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=$rate bitrate=$bitrate ! h264parse ! queue ! mux. \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
}

# round WIDTH HEIGHT: one side-by-side round; prints the six CPU seconds and the six drawing checks.
round() {
    local width=$1 height=$2 corners=() clocks=() pids=() x y i
    for i in 0 1 2 3 4 5; do
        x=$(((i % 3) * (width + 20)))
        y=$(((i / 3) * (height + VIEWER_CHROME + 20)))
        corners+=("$x $y")
        clocks+=("$((width * 5 / 8))x$((height * 2 / 9))+$x+$y") # the clock grows with the picture
    done
    : >"$ORVEX_LOG"
    local url="orvex://open?globalUrl=passthrough://$GROUP:$PORT&appLog"
    read -r x y <<<"${corners[0]}"
    e2e_start_orvex "$url" -qwindowgeometry "${width}x$((height + VIEWER_CHROME))+$x+$y"
    pids+=("$ORVEX_PID")
    read -r x y <<<"${corners[1]}"
    local gl_log
    gl_log="$(private_home viewer-gl)/orvex-app.log"
    (export $(private_env viewer-gl) ORVEX_VIDEO_OUTPUT=opengl
        exec "$ORVEX_BIN" "$url" -qwindowgeometry "${width}x$((height + VIEWER_CHROME))+$x+$y" >/dev/null 2>&1) &
    pids+=($!)
    (export $(private_env floor); eval "exec gst-launch-1.0 -q $(floor_description $GROUP $PORT)" >/dev/null 2>&1) &
    pids+=($!)
    (export $(private_env reference); eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT)" \
        >/dev/null 2>&1) &
    pids+=($!)
    read -r x y <<<"${corners[4]}"
    (export $(private_env ffplay); bench_ffplay passthrough $GROUP $PORT "$x" "$y" >/dev/null 2>&1) &
    pids+=($!)
    (bench_vlc passthrough $GROUP $PORT >/dev/null 2>&1) &
    pids+=($!)
    E2E_PIDS+=("${pids[@]:1}")
    for i in "${!pids[@]}"; do taskset -a -p -c "$CORES" "${pids[$i]}" >/dev/null 2>&1; done
    read -r x y <<<"${corners[2]}"
    bench_move_window "gst-launch-1.0" "$x" "$y" >/dev/null
    read -r x y <<<"${corners[3]}"
    bench_move_window "OpenGL renderer" "$x" "$y" >/dev/null
    read -r x y <<<"${corners[5]}"
    bench_move_window "VLC media player" "$x" "$y" >/dev/null
    e2e_wait_log "shows a picture" 60 >/dev/null
    e2e_wait_log "shows a picture" 60 "$gl_log" >/dev/null
    sleep 3 # every player past its start
    # Threads made since the start (decoder threads) are pinned too.
    for i in "${!pids[@]}"; do taskset -a -p -c "$CORES" "${pids[$i]}" >/dev/null 2>&1; done
    local starts=() row=""
    for i in "${!pids[@]}"; do starts+=("$(bench_cpu_seconds "${pids[$i]}")"); done
    sleep "$PLAY_SECONDS"
    for i in "${!pids[@]}"; do
        row+="$(python3 -c "print(round($(bench_cpu_seconds "${pids[$i]}") - ${starts[$i]}, 2))") "
    done
    row+=$(bench_drawing "${clocks[@]}" | tr '\n' ' ')
    for i in "${!pids[@]}"; do [ "$i" = 0 ] || bench_stop "${pids[$i]}"; done
    e2e_log "$(grep -o "The video item has drawn.*" "$ORVEX_LOG" | tail -n1)" >&2
    bench_stop_viewer
    sleep 1
    echo "$row"
}

for size in ${BENCH_SIZES:-720p30 1080p60}; do
    send "$size"
    sender=$E2E_LAST_SENDER
    sleep 2
    results=()
    for r in $(seq "$ROUNDS"); do
        row=$(round "$WIDTH" "$HEIGHT")
        results+=("$row")
        e2e_log "$size round $r (load $(cut -d' ' -f1-3 /proc/loadavg)): CPU seconds of ${PLAYERS[*]}, whether each drew: $row"
    done
    bench_stop "$sender"
    python3 - "$size $FORMAT" "$PLAY_SECONDS" "$CORES" "${results[@]}" <<'PY'
import statistics, sys
size, seconds, cores = sys.argv[1], float(sys.argv[2]), sys.argv[3]
names = ["viewer", "viewer-gl", "floor", "reference", "ffplay", "VLC"]
rows = [list(map(float, r.split())) for r in sys.argv[4:]]
print(f"\n{size}: CPU seconds over {seconds:.0f} s, six players side by side on cores {cores},"
      " each window the size of the video")
print(f"{'round':>5} " + " ".join(f"{n:>10}" for n in names) + "  drew")
for i, r in enumerate(rows, 1):
    print(f"{i:>5} " + " ".join(f"{v:>10.2f}" for v in r[:6]) + "  " + "".join(str(int(d)) for d in r[6:12]))
def ratio(a, b):
    # Only the rounds in which both players drew.
    values = [r[a] / r[b] for r in rows if r[6 + a] and r[6 + b]]
    if not values:
        return "no round in which both drew"
    return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f}, {len(values)} rounds)"
print("ratios over the rounds in which both players drew: median (lowest-highest, rounds)")
for player in (0, 1):
    for column in (2, 3, 4, 5):
        print(f"  {names[player]} / {names[column]}: {ratio(player, column)}")
for column in (3, 4, 5):
    print(f"  {names[column]} / floor: {ratio(column, 2)}")
drawn = [r[0] for r in rows if r[6]]
if drawn:
    print(f"  viewer CPU load: {statistics.median(drawn) / seconds * 100:.0f}% of one core")
print("goals: viewer at most 2 times the floor and at most 0.8 of ffplay")
PY
done
e2e_pass "benchmark ran"
e2e_end
