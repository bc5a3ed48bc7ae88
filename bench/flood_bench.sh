#!/usr/bin/env bash
# A flood of random 1400-byte datagrams on the stream's ports (one for passthrough, four for "fec"),
# with the viewer and the reference receiver (gst-launch-1.0 with the viewer's passthrough
# description, bench/fec_reference.c for "fec") side by side on the same stream and the same flood:
# resident memory (VmRSS of each process, every half second) before the flood, at its peak, at its
# end and 10, 30 and 60 s after it, and how long after the end it came back within 30 MB of its
# level before; how much the viewer's application log and the reference's output grew and how many
# of their lines name the jitter buffer's warning; how often the viewer's picture moved between
# screenshots during the flood and how soon after it it moves. The viewer starts last, so that its
# window is on top.
#
#   bench/flood_bench.sh BUILD_DIR [SECONDS] [MBIT]     (default a 60 s flood at 1000 Mbit/s)
BENCH_NAME=flood_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: flood_bench.sh BUILD_DIR [SECONDS] [MBIT]}" "${@:2}"
FLOOD_SECONDS=${2:-60}
FLOOD_MBIT=${3:-1000}
AFTER_SECONDS=60
gcc -O2 -o "$E2E_WORK/flood_sender" "$ORVEX_SOURCE_DIR/tests/tools/flood_sender.c" \
    || { echo "cannot build the flood sender"; exit 2; }
export ORVEX_FLOOD_SENDER="$E2E_WORK/flood_sender"

# sample START_MS VIEWER_PID REFERENCE_PID FILE: appends "<ms since START_MS> <viewer KiB>
# <reference KiB>" every half second until killed.
sample() {
    while :; do
        echo "$(($(date +%s%3N) - $1)) $(e2e_rss_kib "$2") $(e2e_rss_kib "$3")" >>"$4"
        sleep 0.5
    done
}

# watch_picture START_MS FILE: appends "<ms since START_MS> 1" for every screenshot whose video area
# differs from the one before (the picture moved), "<ms> 0" for one that does not, until killed.
watch_picture() {
    local previous="" shot i=0
    while :; do
        shot="$E2E_WORK/watch-$((i % 2)).png"
        e2e_screenshot "$shot"
        if [ -n "$previous" ]; then
            if e2e_region_differs "$previous" "$shot" "$VIDEO_GEOMETRY"; then
                echo "$(($(date +%s%3N) - $1)) 1" >>"$2"
            else
                echo "$(($(date +%s%3N) - $1)) 0" >>"$2"
            fi
        fi
        previous=$shot
        i=$((i + 1))
        sleep 0.2 # a few screenshots a second
    done
}

# run KIND PORTS: one side-by-side run; prints its table.
run() {
    local kind=$1 ports=$2 reference start
    : >"$ORVEX_LOG"
    : >"$E2E_WORK/reference.log"
    : >"$E2E_WORK/samples"
    : >"$E2E_WORK/pictures"
    if [ "$kind" = fec ]; then
        bench_start_reference fec 239.1.1.1 5000
        reference=$BENCH_REFERENCE_PID
    else
        # Without -q, gst-launch-1.0 writes every warning: its output is its log.
        (eval "exec gst-launch-1.0 $(bench_passthrough_reference 239.1.1.1 5000)" >>"$E2E_WORK/reference.log" 2>&1) &
        reference=$!
        E2E_PIDS+=($reference)
    fi
    sleep 2 # the reference's window first
    e2e_start_orvex "orvex://open?globalUrl=$kind://239.1.1.1:5000&appLog"
    e2e_wait_log "shows a picture" 60 || e2e_log "$kind: no picture before the flood"
    e2e_video_area
    e2e_wait_picture_moves "$VIDEO_GEOMETRY" 60 || e2e_log "$kind: the picture does not move before the flood"
    start=$(date +%s%3N)
    sample "$start" "$ORVEX_PID" "$reference" "$E2E_WORK/samples" &
    local sampler=$!
    watch_picture "$start" "$E2E_WORK/pictures" &
    local watcher=$!
    E2E_PIDS+=($sampler $watcher)
    sleep 10 # the level before: the last 5 s of these

    local flood_start viewer_log_before reference_log_before
    flood_start=$(($(date +%s%3N) - start))
    viewer_log_before=$(stat -c %s "$ORVEX_LOG")
    reference_log_before=$(stat -c %s "$E2E_WORK/reference.log")
    e2e_flood 239.1.1.1 5000 "$ports" "$FLOOD_MBIT" "$FLOOD_SECONDS"
    wait "$E2E_FLOOD_PID"
    sleep "$AFTER_SECONDS"
    kill "$sampler" "$watcher"
    wait "$sampler" "$watcher" 2>/dev/null

    local viewer_log_growth reference_log_growth
    viewer_log_growth=$(($(stat -c %s "$ORVEX_LOG") - viewer_log_before))
    reference_log_growth=$(($(stat -c %s "$E2E_WORK/reference.log") - reference_log_before))
    python3 - "$kind" "$E2E_WORK/samples" "$E2E_WORK/pictures" "$flood_start" "$(tail -n1 "$E2E_WORK/flood.log")" \
        "$viewer_log_growth" "$(grep -cF "Could not decode stream" "$ORVEX_LOG")" "$(grep -cF "(repeated " "$ORVEX_LOG")" \
        "$reference_log_growth" "$(grep -cF "Could not decode stream" "$E2E_WORK/reference.log")" <<'PY'
import sys
kind, samples_file, pictures_file, start, flood = sys.argv[1:6]
viewer_log, viewer_lines, summaries, reference_log, reference_lines = sys.argv[6:11]
samples = [tuple(map(int, line.split())) for line in open(samples_file) if len(line.split()) == 3]
pictures = [tuple(map(int, line.split())) for line in open(pictures_file) if len(line.split()) == 2]
# The flood ends when its sender says it did ("sent N datagrams in S s").
start = int(start)
end = start + round(float(flood.split()[-2]) * 1000)

def column(i):
    before = max(s[i] for s in samples if start - 5000 <= s[0] < start)
    peak = max(s[i] for s in samples if start <= s[0] <= end)
    def at(ms):
        later = [s[i] for s in samples if s[0] >= end + ms]
        return later[0] if later else 0
    back = next((s[0] - end for s in samples if s[0] >= end and s[i] <= before + 30 * 1024), None)
    mib = lambda kib: f"{kib / 1024:.1f}"
    return [mib(before), mib(peak), mib(at(0)), mib(at(10000)), mib(at(30000)), mib(at(59000)),
            f"{back / 1000:.1f}" if back is not None else "never", f"{(at(59000) - before) / 1024:+.1f}"]

print()
print(f"{kind}: {flood} ({int(flood.split()[1]) * 1400 * 8 / float(flood.split()[-2]) / 1e6:.0f} Mbit/s); "
      "resident memory, MiB")
names = ["", "before", "peak", "at end", "+10 s", "+30 s", "+60 s", "back (s)", "+60 s - before"]
print(" ".join(f"{n:>14}" for n in names))
for name, i in (("viewer", 1), ("reference", 2)):
    print(" ".join(f"{c:>14}" for c in [name] + column(i)))
print(f"log growth: viewer {int(viewer_log) / 1e6:.3f} MB ({viewer_lines} lines name the jitter buffer's warning, "
      f"{summaries} summaries), reference {int(reference_log) / 1e6:.3f} MB ({reference_lines} lines)")
during = [moved for t, moved in pictures if start <= t <= end]
after = next((t - end for t, moved in pictures if t > end and moved), None)
print(f"viewer's picture: moved in {sum(during)} of {len(during)} screenshots during the flood; "
      + (f"first moved {after / 1000:.1f} s after its end" if after is not None else "did not move after it"))
PY
    bench_stop "$reference"
    bench_stop_viewer
}

for kind in ${BENCH_KINDS:-passthrough fec}; do
    if [ "$kind" = fec ]; then
        e2e_send_fec 239.1.1.1 5000
        run fec 4
    else
        e2e_send_ts 239.1.1.1 5000
        run passthrough 1
    fi
    bench_stop "$E2E_LAST_SENDER"
done
e2e_pass "benchmark ran"
e2e_end
