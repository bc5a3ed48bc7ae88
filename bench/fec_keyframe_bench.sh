#!/usr/bin/env bash
# What waiting for a keyframe after an unrepaired loss costs and gives: the viewer, whose VP8
# depayloader waits for the next keyframe (and asks for one), against a reference receiver with
# the earlier settings (bench/fec_reference.c: the same graph, no waiting), side by side on one
# screen, both receiving one stream inside a private network namespace under Xvfb.
#
#   ORVEX_BIN=build/Orvex bench/fec_keyframe_bench.sh [SECONDS] [ROUNDS]   (default 40 s, 2 rounds)
#
# Rounds alternate between no loss (what the rendering itself costs) and 5% sender-side loss of
# the video packets with 20% ULP FEC; the sender puts a keyframe every 30 frames (1 s). The screen
# is captured 10 times a second (ximagesrc); per receiver and loss the script reports the share of
# captures in which the clock burnt into the picture had not moved (frozen), the longest freeze,
# and the share of captures whose colour bars show block corruption (tests/e2e/colour_bars.py).
#
# The second receiver can take other depayloader settings: REFERENCE_PROPERTIES="wait-for-keyframe=true"
# shows what the rendering of the two windows adds when both wait.
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
: "${ORVEX_BIN:=$BENCH_DIR/../build/Orvex}"
export ORVEX_BIN
export E2E_SCREEN=2600x800x24
source "$BENCH_DIR/../tests/e2e/lib.sh"
e2e_begin "$@"

CAPTURE_S=${1:-40}
ROUNDS=${2:-2}
FPS=10
GROUP=239.1.1.1
PORT=5000
REFERENCE_X=1300

read -ra gst_flags < <(pkg-config --cflags --libs gstreamer-1.0)
gcc -O2 -o "$E2E_WORK/fec_reference" "$BENCH_DIR/fec_reference.c" "${gst_flags[@]}" \
    || { echo "cannot build the reference receiver"; exit 1; }

stop_pid() {
    kill -TERM "$1" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
}

# Waits for the reference's window (glimagesink's "OpenGL renderer") and puts it beside the
# viewer's video area, at the same size.
place_reference() {
    local id i
    for i in $(seq 100); do
        id=$(xdotool search --name 'OpenGL renderer' 2>/dev/null | head -n1)
        [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || return 1
    xdotool windowmove "$id" "$REFERENCE_X" "$VIDEO_Y" windowsize "$id" "$VIDEO_W" "$VIDEO_H"
}

results="$E2E_WORK/results.txt"
: >"$results"
for round in $(seq "$ROUNDS"); do
    for loss in 0 0.05; do
        e2e_send_fec "$GROUP" "$PORT" "$loss" 20
        sender=$E2E_LAST_SENDER
        : >"$ORVEX_LOG"
        e2e_start_orvex "orvex://open?globalUrl=fec://$GROUP:$PORT&appLog"
        "$E2E_WORK/fec_reference" "$GROUP" "$PORT" "${REFERENCE_PROPERTIES:-}" >"$E2E_WORK/reference.out" 2>&1 &
        reference=$!
        if e2e_wait_log "pad_added_cb() - media type:  video" 30 && sleep 2 && e2e_video_area && place_reference; then
            sleep 5
            # Both pictures at about a quarter of their size (RGB rows of a width divisible by 4 carry
            # no padding): the viewer's at column 0, the reference's beside it.
            span=$((REFERENCE_X + VIDEO_W))
            width=$((span / 16 * 4))
            height=$((VIDEO_H / 4))
            gst-launch-1.0 -q ximagesrc use-damage=false show-pointer=false num-buffers=$((CAPTURE_S * FPS)) \
                startx=0 starty="$VIDEO_Y" endx=$((REFERENCE_X + VIDEO_W - 1)) endy=$((VIDEO_Y + VIDEO_H - 1)) \
                ! video/x-raw,framerate=$FPS/1 ! videoconvert ! videoscale \
                ! video/x-raw,format=RGB,width=$width,height=$height ! fdsink fd=1 \
                | python3 "$BENCH_DIR/keyframe_frames.py" "$width" "$height" $((VIDEO_W * width / span)) \
                    $((REFERENCE_X * width / span)) \
                | { read -r viewer; read -r ref; echo "$loss $round $viewer $ref"; } >>"$results"
            e2e_log "round $round, loss $loss done"
        else
            e2e_log "round $round, loss $loss: a receiver did not start"
        fi
        stop_pid "$reference"
        e2e_close_orvex
        stop_pid "$sender"
        sleep 1
    done
done

python3 - "$results" "$FPS" "${REFERENCE_PROPERTIES:-no waiting}" <<'PY'
import sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
fps = int(sys.argv[2])
print()
print(f"{'loss':>5} {'round':>5} | {'receiver':<26} {'captures':>8} {'frozen':>7} {'longest':>8} {'corrupt':>8}")
def line(loss, n, name, frames, frozen, longest, corrupt):
    frames, frozen, longest, corrupt = map(int, (frames, frozen, longest, corrupt))
    print(f"{float(loss):5.0%} {n:>5} | {name:<26} {frames:8d} {frozen / frames:7.1%} {longest / fps:7.1f}s"
          f" {corrupt / frames:8.1%}")
for loss, n, *v in rows:
    line(loss, n, "viewer (waits for keyframe)", *v[:4])
    line(loss, n, f"reference ({sys.argv[3]})", *v[4:])
print()
# What loss adds to the frozen share counts: without loss, a receiver's frozen captures are what its
# rendering on this machine costs.
frozen_without_loss = {}
for loss in sorted({r[0] for r in rows}, key=float):
    sel = [list(map(int, r[2:])) for r in rows if r[0] == loss]
    for name, k in (("viewer", 0), ("reference", 4)):
        frames = sum(s[k] for s in sel)
        frozen = sum(s[k + 1] for s in sel) / frames
        longest = max(s[k + 2] for s in sel)
        corrupt = sum(s[k + 3] for s in sel)
        frozen_without_loss.setdefault(name, frozen)
        print(f"loss {float(loss):.0%}, {name}: frozen {frozen:.1%} of {frames} captures"
              f" ({frozen - frozen_without_loss[name]:+.1%} against no loss), longest freeze {longest / fps:.1f} s,"
              f" corrupt {corrupt / frames:.1%}")
PY
