#!/usr/bin/env bash
# Time to first picture: from a player's start to the first frame of the stream on the screen,
# seen from outside by bench/screenprobe.c reading the screen every millisecond. The stream is
# 1280x720 30 fps with a keyframe every second: plain white over passthrough (from
# bench/flip_sender.c), colour bars over "fec". Every round starts, one after the other on the
# same screen, the viewer, the reference (gst-launch-1.0 with the same description and
# glimagesink; bench/fec_reference.c for "fec") and, for passthrough, ffplay; each round's
# ratios compare players that met the same load. A warm-up run of each fills the registry caches
# first, as any start after the first one finds them.
#
# For the viewer it also prints where its start-up time goes, from its log lines as they are
# written (timed on arrival), against the same start instant.
#
#   bench/startup_bench.sh BUILD_DIR [ROUNDS]     (default 5)
BENCH_NAME=startup_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: startup_bench.sh BUILD_DIR [ROUNDS]}" "${@:2}"
ROUNDS=${2:-5}
bench_require ffmpeg
bench_sound_server
GROUP=239.1.1.1
PORT=5000

# The viewer's log lines that end each phase of its start-up, and the phase names.
PHASES=(
    "Setup logging handler|process start and libraries"
    "Creating pipeline manager|Qt application, configuration"
    "OrvexApp::parseUrlQuery(|GStreamer init and registry"
    "Load root qml file|launch URL, pipeline description"
    "PipelineManager::qmlObjectCreated|QML window load"
    "Set pipeline in VideoElement|pipeline built and handed over"
    "PAUSED - PLAYING  from  pipeline0|pipeline to PLAYING"
)

# first_picture COMMAND...: runs a player until its first frame shows; prints the seconds it took.
first_picture() {
    "$E2E_WORK/screenprobe" 100 300 40 first >"$E2E_WORK/probe.txt" &
    local probe=$! start shown
    sleep 0.3
    start=$(bench_now_ns)
    "$@" >>"$E2E_WORK/player.log" 2>&1 &
    local player=$!
    E2E_PIDS+=($player)
    [ -n "${LOG_STAMPS:-}" ] && stamp_log "$player" &
    wait "$probe"
    shown=$(awk '$2 == "bright" { print $1; exit }' "$E2E_WORK/probe.txt")
    [ -n "${LOG_STAMPS:-}" ] && sleep 0.5
    "$ORVEX_XCLOSE" Orvex >/dev/null 2>&1
    bench_stop "$player"
    [ -n "${LOG_STAMPS:-}" ] && echo "$start" >"$LOG_STAMPS.start"
    sleep 1
    if [ -n "$shown" ]; then python3 -c "print(f'{($shown - $start) / 1e9:.3f}')"; else echo "-"; fi
}

# stamp_log PID: times the viewer's log lines as they arrive, until the viewer ends.
stamp_log() {
    tail -n +1 -F --pid="$1" "$ORVEX_LOG" 2>/dev/null \
        | python3 -u -c 'import sys, time
for line in sys.stdin: print(time.monotonic_ns(), line, end="")' >"$LOG_STAMPS"
}

# breakdown: the viewer's phases, in ms from its start, from the stamped log of one run.
breakdown() {
    local phase
    for phase in "${PHASES[@]}"; do
        awk -v start="$(cat "$LOG_STAMPS.start")" -v text="${phase%%|*}" \
            'index($0, text) { printf "%.0f ", ($1 - start) / 1e6; found = 1; exit } END { if (!found) printf "- " }' \
            "$LOG_STAMPS"
    done
}

viewer() { exec "$ORVEX_BIN" "orvex://open?globalUrl=$1://$GROUP:$PORT&appLog"; }
reference() {
    if [ "$1" = fec ]; then exec "$E2E_WORK/fec_reference" $GROUP $PORT
    else eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT)"; fi
}
ffplayer() { exec ffplay -hide_banner -loglevel error -left 0 -top 0 "rtp://$GROUP:$PORT"; }

for kind in passthrough fec; do
    bench_send "$kind" $GROUP $PORT
    sender=$E2E_LAST_SENDER
    : >"$ORVEX_LOG"
    first_picture viewer "$kind" >/dev/null
    first_picture reference "$kind" >/dev/null
    rows="" phases=""
    for round in $(seq "$ROUNDS"); do
        : >"$ORVEX_LOG"
        viewer_s=$(LOG_STAMPS="$E2E_WORK/stamps.txt" first_picture viewer "$kind")
        phases+="$round $(breakdown) ${viewer_s}"$'\n'
        reference_s=$(first_picture reference "$kind")
        ffplay_s="-"
        [ "$kind" = passthrough ] && ffplay_s=$(first_picture ffplayer)
        e2e_log "$kind round $round: viewer $viewer_s s, reference $reference_s s, ffplay $ffplay_s s"
        rows+=$(python3 -c "
v, r, f = '$viewer_s', '$reference_s', '$ffplay_s'
num = lambda t: float(t) if t != '-' else None
dv, dr, df = num(v), num(r), num(f)
print($round, v, r, f, f'{dv - dr:.3f}' if dv and dr else '-', f'{dv / dr:.3f}' if dv and dr else '-',
      f'{dv / df:.3f}' if dv and df else '-')")$'\n'
    done
    bench_stop "$sender"
    bench_median_table "$kind: seconds from process start to the first frame on screen (goal: viewer - reference at most 0.3 s)" \
        round viewer reference ffplay viewer-ref viewer/ref viewer/ffplay <<<"$rows"
    names=(round)
    for phase in "${PHASES[@]}"; do names+=("${phase#*|}"); done
    names+=("first frame on screen")
    echo
    echo "$kind: where the viewer's start-up goes, ms from process start to the end of each phase"
    printf '%s\n' "${names[@]}" | nl -v0 -w2 -s': '
    bench_median_table "(columns numbered as above; the last one in seconds)" $(seq 0 $((${#names[@]} - 1))) <<<"$phases"
done
e2e_pass "benchmark ran"
e2e_end
