#!/usr/bin/env bash
# Failover time on both stream kinds: the viewer plays endpoint E1 (a plain black picture) with E2
# (plain white) as its failover endpoint; the benchmark stops E1's sender and bench/screenprobe.c,
# reading the screen every millisecond, times the first white frame, that is the next endpoint's
# first frame on screen. The no-data timeout is 2 s (ORVEX_PASSTHROUGH_TIMEOUT_MS for passthrough,
# the launch URL's "timeout" for "fec"); goal: at most the timeout + 1 s.
#
#   bench/failover_bench.sh BUILD_DIR [ROUNDS]     (default 3)
BENCH_NAME=failover_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: failover_bench.sh BUILD_DIR [ROUNDS]}" "${@:2}"
ROUNDS=${2:-3}
TIMEOUT_S=2
bench_sound_server

for kind in ${BENCH_KINDS:-passthrough fec}; do
    rows=""
    for round in $(seq "$ROUNDS"); do
        bench_send "$kind" 239.1.1.2 5010 black
        first_sender=$E2E_LAST_SENDER
        bench_send "$kind" 239.1.1.3 5020 white
        second_sender=$E2E_LAST_SENDER
        : >"$ORVEX_LOG"
        ORVEX_PASSTHROUGH_TIMEOUT_MS=$((TIMEOUT_S * 1000)) e2e_start_orvex \
            "orvex://open?timeout=$TIMEOUT_S&globalUrl=$kind://239.1.1.2:5010&failoverUrl=$kind://239.1.1.3:5020&appLog"
        e2e_wait_log "Set pipeline in VideoElement" 60 >/dev/null
        sleep 5
        "$E2E_WORK/screenprobe" 100 300 30 first >"$E2E_WORK/probe.txt" &
        probe=$!
        sleep 0.3
        stopped=$(bench_now_ns)
        kill "$first_sender"
        wait "$probe"
        shown=$(awk '$2 == "bright" { print $1; exit }' "$E2E_WORK/probe.txt")
        bench_stop_viewer
        bench_stop "$second_sender"
        bench_stop "$first_sender"
        seconds=$([ -n "$shown" ] && python3 -c "print(f'{($shown - $stopped) / 1e9:.3f}')" || echo "-")
        e2e_log "$kind round $round: next endpoint on screen after $seconds s"
        rows+="$round $seconds $TIMEOUT_S"$'\n'
    done
    bench_median_table "$kind failover: seconds from the sender stopping to the next endpoint's first frame on screen (goal: at most timeout + 1 s)" \
        round seconds timeout <<<"$rows"
done
e2e_pass "benchmark ran"
e2e_end
