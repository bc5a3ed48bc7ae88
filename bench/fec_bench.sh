#!/usr/bin/env bash
# The viewer's "fec" pipeline against a reference receiver that builds the same graph with
# glimagesink (bench/fec_reference.c), both receiving one stream side by side, inside a private
# network namespace under Xvfb, their windows apart (Qt Quick stops drawing a window that another
# covers entirely). The sender drops 5% of the video packets; rounds alternate its ULP FEC
# percentage between 20 and 50.
#
#   bench/fec_bench.sh BUILD_DIR [ROUNDS_PER_PERCENTAGE]   (default 3; ~22 s a round)
#
# Per round and receiver: CPU seconds (utime + stime from /proc/PID/stat) over a 15 s window once
# both play, peak resident memory (VmHWM), and whether its picture moved at the end (a round in
# which either did not is run again). The viewer's figures are its own process; the web engine's
# helper processes are left out, so both sides count the process that runs the pipeline.
#
# FEC recovery: with GST_DEBUG=rtpulpfecdec:5 the decoder writes "Unrecovered / Recovered: U / R"
# with its running totals after every packet-loss event from the jitter buffer; the last such line
# of a run gives the same counts as its "recovered" and "unrecovered" properties. The ratio is
# R / (R + U). Lost FEC packets share the media's sequence numbers and count as unrecovered, so
# the ratio understates the media recovery alike for both receivers.
BENCH_NAME=fec_bench
export E2E_SCREEN=${E2E_SCREEN:-2000x800x24}
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: fec_bench.sh BUILD_DIR [ROUNDS_PER_PERCENTAGE]}" "${@:2}"

ROUNDS=${2:-3}
GROUP=239.1.1.1
PORT=5000
WARMUP_S=5
WINDOW_S=15
CLK_TCK=$(getconf CLK_TCK)
export GST_DEBUG="rtpulpfecdec:5"
export GST_DEBUG_NO_COLOR=1

# The pictures' clocks, where the drawing check looks: the viewer's window at the top left, its
# picture of the 640x360 stream scaled to its video area; the reference's window beside it.
VIEWER_CLOCK=640x160+0+0
REFERENCE_CLOCK=320x80+1300+0

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# The running totals "U R" of the last loss report in a decoder log.
fec_totals() {
    grep -o 'Unrecovered / Recovered: [0-9]* / [0-9]*' "$1" 2>/dev/null | tail -n1 | awk '{ print $4, $6 }'
}
stop_pid() {
    kill -TERM "$1" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
}

results="$E2E_WORK/results.txt"
: >"$results"
for percentage in 20 50; do
    e2e_send_fec "$GROUP" "$PORT" 0.05 "$percentage"
    sender=$E2E_LAST_SENDER
    sleep 1
    for round in $(seq "$ROUNDS"); do
        tag="p$percentage-r$round"
        # A round in which either receiver did not run through is run again.
        for attempt in 1 2 3; do
            rm -f "$E2E_WORK/viewer-$tag.log"
            GST_DEBUG_FILE="$E2E_WORK/viewer-$tag.log" \
                e2e_start_orvex "orvex://open?globalUrl=fec://$GROUP:$PORT" -qwindowgeometry 1280x771+0+0
            viewer=$ORVEX_PID
            GST_DEBUG_FILE="$E2E_WORK/reference-$tag.log" "$E2E_WORK/fec_reference" "$GROUP" "$PORT" \
                >"$E2E_WORK/reference-$tag.out" 2>&1 &
            reference=$!
            bench_move_window "OpenGL renderer" 1300 0 >/dev/null
            sleep "$WARMUP_S"
            # GStreamer opens its debug file when the viewer initialises it.
            started=0
            [ -e "$E2E_WORK/viewer-$tag.log" ] && started=1
            v0=$(cpu_ticks "$viewer"); r0=$(cpu_ticks "$reference")
            sleep "$WINDOW_S"
            v1=$(cpu_ticks "$viewer"); r1=$(cpu_ticks "$reference")
            vm=$(peak_kib "$viewer"); rm=$(peak_kib "$reference")
            alive=0
            kill -0 "$viewer" 2>/dev/null && kill -0 "$reference" 2>/dev/null && alive=1
            [ "$(bench_drawing "$VIEWER_CLOCK" "$REFERENCE_CLOCK" | tr -d '\n')" = 11 ] || alive=0
            stop_pid "$reference"
            stop_pid "$viewer"
            ORVEX_PID=""
            sleep 2
            [ "$alive" = 1 ] && [ "$started" = 1 ] && break
            e2e_log "round $tag: a receiver did not run through (attempt $attempt)"
        done
        read -r vu vr < <(fec_totals "$E2E_WORK/viewer-$tag.log")
        read -r ru rr < <(fec_totals "$E2E_WORK/reference-$tag.log")
        echo "$percentage $round $((v1 - v0)) $((r1 - r0)) $vm $rm ${vr:-0} ${vu:-0} ${rr:-0} ${ru:-0}" >>"$results"
        e2e_log "round $tag done"
    done
    stop_pid "$sender"
done

python3 - "$results" "$CLK_TCK" "$WINDOW_S" <<'EOF'
import statistics, sys
rows = [list(map(int, line.split())) for line in open(sys.argv[1]) if line.strip()]
tck, window = int(sys.argv[2]), int(sys.argv[3])
print()
print(f"{'round':>8} {'viewer CPU s':>13} {'ref CPU s':>10} {'viewer MiB':>11} {'ref MiB':>8}"
      f" {'viewer R/(R+U)':>16} {'ref R/(R+U)':>14}")
def ratio(r, u):
    return f"{r / (r + u):.2f} ({r}/{r + u})" if r + u else "n/a"
for p, n, vc, rc, vm, rm, vr, vu, rr, ru in rows:
    print(f"{f'p{p} #{n}':>8} {vc / tck:13.2f} {rc / tck:10.2f} {vm / 1024:11.1f} {rm / 1024:8.1f}"
          f" {ratio(vr, vu):>16} {ratio(rr, ru):>14}")
print()
cpu = statistics.median(vc / rc for _, _, vc, rc, *_ in rows if rc)
mem = statistics.median(vm / rm for _, _, _, _, vm, rm, *_ in rows if rm)
print(f"CPU over {window} s, median viewer/reference ratio: {cpu:.2f}")
print(f"peak memory (VmHWM), median viewer/reference ratio: {mem:.2f}")
for p in sorted({row[0] for row in rows}):
    sel = [row for row in rows if row[0] == p]
    vr, vu = sum(r[6] for r in sel), sum(r[7] for r in sel)
    rr, ru = sum(r[8] for r in sel), sum(r[9] for r in sel)
    print(f"FEC recovery at 5% loss, percentage {p}: viewer {ratio(vr, vu)}, reference {ratio(rr, ru)}")
EOF

e2e_pass "benchmark ran"
e2e_end
