#!/usr/bin/env bash
# What keeping the stream for pause and rewind costs while the attendee watches live: the viewer
# plays one 1280x720 30 fps passthrough stream with its time-shift store on (timeShiftMinutes=30,
# the default) and off (timeShiftMinutes=0), one right after the other in every round, in a
# private network namespace under Xvfb; each run is checked to draw (the sender's clock moves on
# screen). Per run: CPU seconds (user + system) over the measured seconds; the ratio on / off is
# taken within the round, and medians summarise.
#
#   bench/timeshift_bench.sh BUILD_DIR [ROUNDS] [SECONDS]   (default 5 rounds of 20 s)
BENCH_NAME=timeshift_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: timeshift_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-5}
PLAY_SECONDS=${3:-20}
bench_sound_server
GROUP=239.1.1.1
PORT=5000

# run MINUTES: one run with a store of MINUTES; prints CPU seconds, the store's bytes at the end
# and whether the picture moved.
run() {
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=passthrough://$GROUP:$PORT&timeShiftMinutes=$1&appLog" \
        -qwindowgeometry 1280x771+0+0
    e2e_wait_log "shows a picture" 60 >/dev/null
    sleep 3 # past the start
    local start cpu drew bytes
    start=$(bench_cpu_seconds "$ORVEX_PID")
    sleep "$PLAY_SECONDS"
    cpu=$(python3 -c "print(round($(bench_cpu_seconds "$ORVEX_PID") - $start, 2))")
    bytes=$(du -sb "$HOME/.cache/Orvex/timeshift" | cut -f1)
    drew=$(bench_drawing 640x160+0+0)
    bench_stop_viewer
    sleep 1
    echo "$cpu ${bytes:-0} $drew"
}

bench_send_clock passthrough $GROUP $PORT
rows=""
for round in $(seq "$ROUNDS"); do
    read -r on_s on_bytes on_drew < <(run 30)
    read -r off_s off_bytes off_drew < <(run 0)
    e2e_log "round $round (load $(cut -d' ' -f1-3 /proc/loadavg)): store on $on_s s ($on_bytes bytes kept)," \
        "off $off_s s ($off_bytes bytes); drew: $on_drew $off_drew"
    [ "$on_drew$off_drew" = 11 ] || continue
    rows+=$(python3 -c "print($round, $on_s, $off_s, f'{$on_s / $off_s:.3f}')")$'\n'
done
bench_median_table "CPU seconds over $PLAY_SECONDS s live, time-shift store on and off" \
    round on off on/off <<<"$rows"
e2e_pass "benchmark ran"
e2e_end
