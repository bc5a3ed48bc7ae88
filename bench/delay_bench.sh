#!/usr/bin/env bash
# Delay from sender to screen. bench/flip_sender.c sends a 1280x720 30 fps passthrough stream whose
# whole picture flips between black and white every 3 s and prints the instant each flipped frame
# was made; bench/screenprobe.c reads the screen every millisecond and prints when it flips. Both
# count on the same monotonic clock, so each flip's delay is the screen's instant minus the
# sender's. Every round plays the one stream, one player after the other on the same screen: the
# viewer, gst-launch-1.0 with the same graph and glimagesink ("reference", with the viewer's 100 ms
# demuxer latency, and "stock", the description as written, tsdemux at its default 700 ms), VLC
# with its default settings (run as an unprivileged user, as VLC requires) and ffplay with its
# defaults; each player's figure is its median over the flips it showed. The frame-to-frame period
# (33 ms) bounds the error of a single flip alike for every player.
#
#   bench/delay_bench.sh BUILD_DIR [ROUNDS] [SECONDS_PER_PLAYER]     (default 3 rounds, 20 s)
BENCH_NAME=delay_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: delay_bench.sh BUILD_DIR [ROUNDS] [SECONDS_PER_PLAYER]}" "${@:2}"
ROUNDS=${2:-3}
WATCH_SECONDS=${3:-20}
bench_require vlc ffmpeg
bench_sound_server
GROUP=239.1.1.1
PORT=5000

"$E2E_WORK/flip_sender" $GROUP $PORT 3000 >"$E2E_WORK/flips.txt" 2>/dev/null &
E2E_PIDS+=($!)

viewer() { exec "$ORVEX_BIN" "orvex://open?globalUrl=passthrough://$GROUP:$PORT"; }
reference() { eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT)"; }
stock_reference() { eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT stock)"; }
vlc_player() { bench_vlc passthrough $GROUP $PORT; }
ffplayer() { bench_ffplay passthrough $GROUP $PORT; }

# delay COMMAND...: plays until the picture has shown white once, watches WATCH_SECONDS of flips,
# prints the median delay in seconds ("-" when no flip was seen).
delay() {
    "$@" >>"$E2E_WORK/player.log" 2>&1 &
    local player=$!
    E2E_PIDS+=($player)
    "$E2E_WORK/screenprobe" 100 300 60 first >/dev/null
    sleep 1
    "$E2E_WORK/screenprobe" 100 300 "$WATCH_SECONDS" >"$E2E_WORK/screen.txt"
    "$ORVEX_XCLOSE" Orvex >/dev/null 2>&1
    bench_stop "$player"
    sleep 1
    python3 - "$E2E_WORK/flips.txt" "$E2E_WORK/screen.txt" <<'PY'
import statistics, sys
flips = [(int(t), s) for t, s in (line.split() for line in open(sys.argv[1]) if line.strip())]
screen = [(int(t), s) for t, s in (line.split() for line in open(sys.argv[2]) if line.strip())][1:]
delays = []
for shown, state in screen:
    made = [t for t, s in flips if s == state and t <= shown]
    if made:
        delays.append((shown - made[-1]) / 1e9)
print(f"{statistics.median(delays):.3f}" if delays else "-")
PY
}

rows=""
for round in $(seq "$ROUNDS"); do
    viewer_s=$(delay viewer)
    reference_s=$(delay reference)
    stock_s=$(delay stock_reference)
    vlc_s=$(delay vlc_player)
    ffplay_s=$(delay ffplayer)
    e2e_log "round $round: viewer $viewer_s s, reference $reference_s s, stock $stock_s s, VLC $vlc_s s, ffplay $ffplay_s s"
    rows+=$(python3 -c "
figures = ['$viewer_s', '$reference_s', '$stock_s', '$vlc_s', '$ffplay_s']
v, r, s, l, f = (float(x) if x != '-' else None for x in figures)
print($round, *figures, f'{(v - r) * 1000:.0f}' if v is not None and r is not None else '-',
      f'{v / l:.3f}' if v and l else '-', f'{v / f:.3f}' if v and f else '-')")$'\n'
done
bench_median_table "seconds from a frame's capture at the sender to the screen (goals: viewer-ref within 50 ms, viewer/VLC at most 0.5)" \
    round viewer reference stock VLC ffplay viewer-ref_ms viewer/VLC viewer/ffplay <<<"$rows"
e2e_pass "benchmark ran"
e2e_end
