#!/usr/bin/env bash
# Time to first picture: from a player's start to the first frame of the stream on the screen,
# seen from outside by bench/screenprobe.c reading the screen every millisecond. The stream is
# 1280x720 30 fps with a keyframe every second: plain white over passthrough (from
# bench/flip_sender.c), colour bars over "fec". Every round starts, one after the other on the
# same screen, the viewer, the reference (gst-launch-1.0 with the same description and
# glimagesink; bench/fec_reference.c for "fec"), VLC with its default settings and ffplay (both
# kinds; "fec" through a session description); each round's differences compare players that
# met the same load. A player shows its first frame only after the
# next keyframe, so every player of a round starts at the same point of the sender's keyframe
# interval, and the rounds spread that point evenly over the interval. A warm-up run of each fills
# the registry caches first, as any start after the first one finds them.
#
# For the viewer it also prints where its start-up time goes, from its log lines as they are
# written (timed on arrival), against the same start instant.
#
#   bench/startup_bench.sh BUILD_DIR [ROUNDS]     (default 10)
BENCH_NAME=startup_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: startup_bench.sh BUILD_DIR [ROUNDS]}" "${@:2}"
ROUNDS=${2:-10}
bench_require vlc ffmpeg
bench_sound_server
GROUP=239.1.1.1
PORT=5000
STAMPS="$E2E_WORK/stamps.txt"

# The viewer's log lines that end each phase of its start-up, and the phase names. The viewer
# echoes its log to its console ("appLog" and "writeToConsole" in its configuration file), where each line is
# timed as it arrives; lines from before the configuration is read come out together with it.
PHASES=(
    "Setup loggers|process start, libraries, Qt application, configuration"
    "OrvexApp::parseUrlQuery(|GStreamer init and registry"
    "PipelineManager::restartPipeline() - stop|launch URL"
    "PipelineManager::restartPipeline() - finished.|pipeline built and set playing"
    "Set pipeline in VideoElement|QML window loaded, pipeline handed to the video element"
    "The window's video sink joins|OpenGL context made, video sink joined"
)
printf "appLog\nwriteToConsole\n" >"$HOME/orvex.ini"
# stamp_lines: each line of the input behind the wall-clock instant it arrived.
stamp_lines() {
    local line
    while IFS= read -r line; do echo "$EPOCHREALTIME $line"; done
}

# wait_for_phase FRACTION: sleeps until the sender's keyframe interval (1 s, counted from
# SENDER_START) is at FRACTION of its length.
wait_for_phase() {
    python3 -c "
import time
wait = ($1 - (time.time() - $SENDER_START)) % 1.0
time.sleep(wait)"
}

# first_picture PHASE COMMAND...: runs a player, started at PHASE of the keyframe interval, until
# its first frame shows; prints the seconds it took.
first_picture() {
    local phase=$1
    shift
    "$E2E_WORK/screenprobe" 100 300 40 first >"$E2E_WORK/probe.txt" &
    local probe=$! start shown
    sleep 0.3
    wait_for_phase "$phase"
    start=$(bench_now_ns)
    echo "$EPOCHREALTIME" >"$STAMPS.start"
    "$@" >>"$E2E_WORK/player.log" 2>&1 &
    local player=$!
    E2E_PIDS+=($player)
    wait "$probe"
    shown=$(awk '$2 == "bright" { print $1; exit }' "$E2E_WORK/probe.txt")
    "$ORVEX_XCLOSE" Orvex >/dev/null 2>&1
    bench_stop "$player"
    sleep 1
    if [ -n "$shown" ]; then python3 -c "print(f'{($shown - $start) / 1e9:.3f}')"; else echo "-"; fi
}

# breakdown: the viewer's phases, in ms from its start, from the stamped log of one run.
breakdown() {
    local phase
    for phase in "${PHASES[@]}"; do
        awk -v start="$(cat "$STAMPS.start")" -v text="${phase%%|*}" \
            'index($0, text) { printf "%.0f ", ($1 - start) * 1000; found = 1; exit } END { if (!found) printf "- " }' \
            "$STAMPS"
    done
}

viewer() { exec "$ORVEX_BIN" "orvex://open?globalUrl=$1://$GROUP:$PORT" > >(stamp_lines >"$STAMPS"); }
reference() {
    if [ "$1" = fec ]; then exec "$E2E_WORK/fec_reference" $GROUP $PORT
    else eval "exec gst-launch-1.0 -q $(bench_passthrough_reference $GROUP $PORT)"; fi
}
vlc_player() { bench_vlc "$1" $GROUP $PORT; }
ffplayer() { bench_ffplay "$1" $GROUP $PORT; }

for kind in ${BENCH_KINDS:-passthrough fec}; do
    bench_send "$kind" $GROUP $PORT "" 0 # "fec" without repair packets, which VLC and ffplay cannot skip
    SENDER_START=$EPOCHREALTIME
    sender=$E2E_LAST_SENDER
    first_picture 0 viewer "$kind" >/dev/null
    first_picture 0 reference "$kind" >/dev/null
    first_picture 0 vlc_player "$kind" >/dev/null
    first_picture 0 ffplayer "$kind" >/dev/null
    rows="" phases=""
    for round in $(seq "$ROUNDS"); do
        phase=$(python3 -c "print(($round - 1) / $ROUNDS)")
        viewer_s=$(first_picture "$phase" viewer "$kind")
        phases+="$round $(breakdown) ${viewer_s}"$'\n'
        reference_s=$(first_picture "$phase" reference "$kind")
        vlc_s=$(first_picture "$phase" vlc_player "$kind")
        ffplay_s=$(first_picture "$phase" ffplayer "$kind")
        e2e_log "$kind round $round (keyframe phase $phase): viewer $viewer_s s, reference $reference_s s, VLC $vlc_s s, ffplay $ffplay_s s"
        rows+=$(python3 -c "
figures = ['$viewer_s', '$reference_s', '$vlc_s', '$ffplay_s']
v, r, l, f = (float(t) if t != '-' else None for t in figures)
difference = lambda a, b: f'{a - b:.3f}' if a is not None and b is not None else '-'
print($round, *figures, difference(v, r), difference(v, l), difference(v, f))")$'\n'
    done
    bench_stop "$sender"
    bench_median_table "$kind: seconds from process start to the first frame on screen (goals: viewer-ref at most 0 in every round, viewer-VLC and viewer-ffplay at most -0.2 s)" \
        round viewer reference VLC ffplay viewer-ref viewer-VLC viewer-ffplay <<<"$rows"
    awk '$6 != "-" && $6 > 0 { late++ } END { printf "rounds in which the viewer was later than the reference: %d\n", late }' <<<"$rows"
    # Over rounds spread evenly across the keyframe interval, the mean is what a start at a random
    # moment can expect.
    awk '$6 != "-" { sum += $6; n++ } END { if (n) printf "mean viewer-ref over the keyframe interval: %.3f s\n", sum / n }' <<<"$rows"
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
