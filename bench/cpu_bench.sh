#!/usr/bin/env bash
# Playback cost: the viewer against the reference (gst-launch-1.0 with the viewer's passthrough
# description and glimagesink; bench/fec_reference.c for "fec"), VLC with its default settings and
# ffplay, all four playing one 1280x720 30 fps stream with a running clock side by side under Xvfb,
# in a private network namespace. Each player has a quarter of a large screen to itself: Qt Quick
# stops drawing a window that others cover entirely, which would spare the viewer the work the
# others do. Every round checks that every player draws (its quarter changes within a second) and
# reports CPU seconds (user + system) over the measured seconds and peak resident memory of each
# process; the viewer's ratios are taken within the round, and medians summarise.
# bench/memory_bench.sh weighs the whole process tree and bench/conversion_bench.sh compares the
# viewer's two colour conversions.
#
#   bench/cpu_bench.sh BUILD_DIR [ROUNDS] [SECONDS]   (default 5 rounds of 20 s; BENCH_KINDS limits the kinds)
BENCH_NAME=cpu_bench
export E2E_SCREEN=${E2E_SCREEN:-2600x1560x24}
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: cpu_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-5}
PLAY_SECONDS=${3:-20}
bench_require vlc ffmpeg
bench_sound_server
GROUP=239.1.1.1
PORT=5000

# Top left corners of the players' quarters (viewer, reference, VLC, ffplay) and, for the drawing
# check, the part of each picture that shows the sender's clock.
CORNERS=("0 0" "1300 0" "0 800" "1300 800")
clocks=()
for corner in "${CORNERS[@]}"; do
    read -r x y <<<"$corner"
    clocks+=("640x160+$x+$y")
done

peak_kib() {
    awk '/^VmHWM/ { print $2 }' "/proc/$1/status"
}

# round KIND: one side-by-side round; prints the four CPU seconds, the four peaks in KiB and the
# four drawing checks.
round() {
    : >"$ORVEX_LOG"
    read -r x y <<<"${CORNERS[0]}"
    e2e_start_orvex "orvex://open?globalUrl=$1://$GROUP:$PORT&appLog" -qwindowgeometry "1280x771+$x+$y"
    bench_start_reference "$1" $GROUP $PORT
    (bench_vlc "$1" $GROUP $PORT >/dev/null 2>&1) &
    local vlc=$!
    read -r x y <<<"${CORNERS[3]}"
    (bench_ffplay "$1" $GROUP $PORT "$x" "$y" >/dev/null 2>&1) &
    local ffplay=$!
    E2E_PIDS+=($vlc $ffplay)
    read -r x y <<<"${CORNERS[1]}"
    bench_move_window "OpenGL renderer" "$x" "$y" >/dev/null
    read -r x y <<<"${CORNERS[2]}"
    bench_move_window "VLC media player" "$x" "$y" >/dev/null
    e2e_wait_log "shows a picture" 60 >/dev/null
    sleep 3 # every player past its start
    local players=("$ORVEX_PID" "$BENCH_REFERENCE_PID" "$vlc" "$ffplay") starts=() pid i row=""
    for pid in "${players[@]}"; do starts+=("$(bench_cpu_seconds "$pid")"); done
    sleep "$PLAY_SECONDS"
    for i in "${!players[@]}"; do
        row+="$(python3 -c "print(round($(bench_cpu_seconds "${players[$i]}") - ${starts[$i]}, 2))") "
    done
    for pid in "${players[@]}"; do row+="$(peak_kib "$pid") "; done
    row+=$(bench_drawing "${clocks[@]}" | tr '\n' ' ')
    bench_stop "$BENCH_REFERENCE_PID"
    bench_stop "$vlc"
    bench_stop "$ffplay"
    bench_stop_viewer
    sleep 1
    echo "$row"
}

for kind in ${BENCH_KINDS:-passthrough fec}; do
    bench_send_clock "$kind" $GROUP $PORT
    sender=$E2E_LAST_SENDER
    results=()
    for round in $(seq "$ROUNDS"); do
        row=$(round "$kind")
        results+=("$row")
        e2e_log "$kind round $round (load $(cut -d' ' -f1-3 /proc/loadavg)): CPU seconds viewer, reference, VLC, ffplay," \
            "peak KiB of each, whether each drew: $row"
    done
    bench_stop "$sender"
    python3 - "$kind" "$PLAY_SECONDS" "${results[@]}" <<'PY'
import statistics, sys
kind, seconds = sys.argv[1], float(sys.argv[2])
rows = [list(map(float, r.split())) for r in sys.argv[3:]]
drew = [r for r in rows if all(r[8:12])]
print(f"\n{kind}: CPU seconds over {seconds:.0f} s and peak resident memory, players side by side")
print(f"{'round':>5} {'viewer':>7} {'ref':>6} {'VLC':>6} {'ffplay':>7} {'/ref':>6} {'/VLC':>6} {'/ffplay':>8}"
      f" {'viewer MiB':>11} {'ref MiB':>8} {'mem /ref':>9} {'all drew':>9}")
for i, r in enumerate(rows, 1):
    print(f"{i:>5} {r[0]:>7.2f} {r[1]:>6.2f} {r[2]:>6.2f} {r[3]:>7.2f} {r[0]/r[1]:>6.3f} {r[0]/r[2]:>6.3f}"
          f" {r[0]/r[3]:>8.3f} {r[4]/1024:>11.1f} {r[5]/1024:>8.1f} {r[4]/r[5]:>9.3f} {'yes' if r in drew else 'NO':>9}")
if not drew:
    print("no round in which every player drew: no figures")
    sys.exit()
print(f"medians over the {len(drew)} rounds in which every player drew:")
for column, name in enumerate(["reference", "VLC", "ffplay"], 1):
    print(f"  CPU ratio, viewer / {name}: {statistics.median(r[0] / r[column] for r in drew):.3f}")
print(f"  peak-memory ratio, viewer / reference (the processes alone): {statistics.median(r[4] / r[5] for r in drew):.3f}")
print(f"  viewer CPU load: {statistics.median(r[0] for r in drew) / seconds * 100:.0f}% of one core")
print("goals: at most 0.85 of the reference's (both kinds), at most 1.10 of ffplay's (passthrough)")
PY
done
e2e_pass "benchmark ran"
e2e_end
