#!/usr/bin/env bash
# Delay from sender to screen. bench/flip_sender.c sends a 1280x720 30 fps stream whose whole
# picture flips between black and white every 3 s and prints the instant each flipped frame was
# made; bench/screenprobe.c reads the screen every millisecond and prints when it flips. Both count
# on the same monotonic clock, so each flip's delay is the screen's instant minus the sender's.
# Every round plays each stream kind, one player after the other on the same screen, each with a
# private HOME and XDG_RUNTIME_DIR:
#   passthrough (and rtp, the same stream under its other name): the viewer with each video output
#     (ORVEX_VIDEO_OUTPUT=image, opengl); gst-launch-1.0 with the viewer's graph, its latencies
#     (jitter buffer 40 ms, demuxer 0 ms, 50 ms sound buffer) and glimagesink ("reference");
#     the same graph at GStreamer's defaults ("stock": 200 ms, tsdemux 700 ms, 200 ms sound buffer);
#     VLC with its default settings (run as an unprivileged user, as VLC requires) and ffplay with its
#     defaults (passthrough only);
#   fec (VP8 with 20% ULP FEC, Opus): the viewer with each output; bench/fec_reference.c with the
#     viewer's latencies (rtpbin 50 ms, FEC's window; 50 ms sound buffer) and at the defaults.
# Each player's figure is its median over the flips it showed. The frame-to-frame period (33 ms)
# bounds the error of a single flip alike for every player.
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
FEC_PORT=5010
SOUND_SINK="pulsesink buffer-time=50000 latency-time=10000"
export BENCH_AUDIO_SINK=$SOUND_SINK

"$E2E_WORK/flip_sender" $GROUP $PORT 3000 >"$E2E_WORK/flips.txt" 2>/dev/null &
E2E_PIDS+=($!)
"$E2E_WORK/flip_sender" $GROUP $FEC_PORT 3000 black fec >"$E2E_WORK/fec-flips.txt" 2>/dev/null &
E2E_PIDS+=($!)

# private NAME: a HOME and XDG_RUNTIME_DIR of the player's own.
private() {
    mkdir -p "$E2E_WORK/home-$1" "$E2E_WORK/run-$1"
    chmod 700 "$E2E_WORK/run-$1"
    export HOME="$E2E_WORK/home-$1" XDG_RUNTIME_DIR="$E2E_WORK/run-$1"
}
viewer() { private "viewer-$1-$2"; ORVEX_VIDEO_OUTPUT=$2 exec "$ORVEX_BIN" "orvex://open?globalUrl=$1://$GROUP:$3&appLog"; }
reference() { private reference; eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT)"; }
stock_reference() { private stock; BENCH_AUDIO_SINK=autoaudiosink; eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT stock)"; }
fec_reference() { private fec-reference; exec "$E2E_WORK/fec_reference" $GROUP $FEC_PORT "" latency=50 "$SOUND_SINK"; }
fec_stock() { private fec-stock; exec "$E2E_WORK/fec_reference" $GROUP $FEC_PORT; }
vlc_player() { bench_vlc passthrough $GROUP $PORT; }
ffplayer() { private ffplay; bench_ffplay passthrough $GROUP $PORT; }

# delay FLIPS COMMAND...: plays until the picture has shown white once, watches WATCH_SECONDS of
# flips, prints the median delay in seconds ("-" when no flip was seen).
delay() {
    local flips=$1
    shift
    ("$@") >>"$E2E_WORK/player.log" 2>&1 &
    local player=$!
    E2E_PIDS+=($player)
    "$E2E_WORK/screenprobe" 100 300 60 first >/dev/null
    sleep 1
    "$E2E_WORK/screenprobe" 100 300 "$WATCH_SECONDS" >"$E2E_WORK/screen.txt"
    "$ORVEX_XCLOSE" Orvex >/dev/null 2>&1
    bench_stop "$player"
    sleep 1
    python3 - "$E2E_WORK/$flips" "$E2E_WORK/screen.txt" <<'PY'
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

ratio() { python3 -c "import sys; a, b = sys.argv[1:]; print(f'{float(a) / float(b):.2f}' if '-' not in (a, b) else '-')" "$1" "$2"; }

rows=""
fec_rows=""
for round in $(seq "$ROUNDS"); do
    image=$(delay flips.txt viewer passthrough image $PORT)
    opengl=$(delay flips.txt viewer passthrough opengl $PORT)
    rtp_image=$(delay flips.txt viewer rtp image $PORT)
    rtp_opengl=$(delay flips.txt viewer rtp opengl $PORT)
    reference_s=$(delay flips.txt reference)
    stock_s=$(delay flips.txt stock_reference)
    vlc_s=$(delay flips.txt vlc_player)
    ffplay_s=$(delay flips.txt ffplayer)
    fec_image=$(delay fec-flips.txt viewer fec image $FEC_PORT)
    fec_opengl=$(delay fec-flips.txt viewer fec opengl $FEC_PORT)
    fec_reference_s=$(delay fec-flips.txt fec_reference)
    fec_stock_s=$(delay fec-flips.txt fec_stock)
    e2e_log "round $round: passthrough image $image s, opengl $opengl s, rtp image $rtp_image s, opengl $rtp_opengl s," \
        "reference $reference_s s, stock $stock_s s, VLC $vlc_s s, ffplay $ffplay_s s;" \
        "fec image $fec_image s, opengl $fec_opengl s, reference $fec_reference_s s, stock $fec_stock_s s"
    rows+="$round $image $opengl $rtp_image $rtp_opengl $reference_s $stock_s $vlc_s $ffplay_s $(ratio "$image" "$reference_s") $(ratio "$opengl" "$reference_s") $(ratio "$image" "$vlc_s")"$'\n'
    fec_rows+="$round $fec_image $fec_opengl $fec_reference_s $fec_stock_s $(ratio "$fec_image" "$fec_reference_s") $(ratio "$fec_opengl" "$fec_reference_s")"$'\n'
done
bench_median_table "passthrough and rtp: seconds from a frame's capture at the sender to the screen (goal: the viewer at most 0.25 s)" \
    round image opengl rtp_image rtp_opengl reference stock VLC ffplay image/ref opengl/ref image/VLC <<<"$rows"
bench_median_table "fec: seconds from a frame's capture at the sender to the screen (goal: the viewer at most 0.25 s)" \
    round image opengl reference stock image/ref opengl/ref <<<"$fec_rows"
e2e_pass "benchmark ran"
e2e_end
