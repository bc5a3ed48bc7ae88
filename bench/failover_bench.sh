#!/usr/bin/env bash
# Failover time on both stream kinds: the viewer plays endpoint E1 (a plain black picture) with E2
# (plain white) as its failover endpoint; the benchmark stops E1's sender and bench/screenprobe.c,
# reading the screen every millisecond, times the first white frame, that is the next endpoint's
# first frame on screen. The no-data timeout is 2 s (ORVEX_PASSTHROUGH_TIMEOUT_MS for passthrough,
# the launch URL's "timeout" for "fec"); goal: at most the timeout + 1 s. Each round runs once
# without and once with standby=on (E2 joined in advance, its packets from the last keyframe kept):
# the time from the switch (the timeout after the last packet) to the picture, "after", is the
# figure standby is for (goal: at most 0.1 s), and "on/off" its ratio.
#
#   bench/failover_bench.sh BUILD_DIR [ROUNDS]     (default 3)
BENCH_NAME=failover_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: failover_bench.sh BUILD_DIR [ROUNDS]}" "${@:2}"
ROUNDS=${2:-3}
TIMEOUT_S=2
bench_sound_server

# failover STANDBY KIND: one failover from E1 to E2; prints the seconds from E1's sender stopping
# to E2's first frame on screen ("-" when none came).
failover() {
    local standby=$1 kind=$2 first_sender second_sender probe stopped shown
    bench_send "$kind" 239.1.1.2 5010 black
    first_sender=$E2E_LAST_SENDER
    bench_send "$kind" 239.1.1.3 5020 white
    second_sender=$E2E_LAST_SENDER
    : >"$ORVEX_LOG"
    ORVEX_PASSTHROUGH_TIMEOUT_MS=$((TIMEOUT_S * 1000)) e2e_start_orvex \
        "orvex://open?timeout=$TIMEOUT_S&globalUrl=$kind://239.1.1.2:5010&failoverUrl=$kind://239.1.1.3:5020&standby=$standby&appLog" >/dev/null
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
    [ -n "$shown" ] && python3 -c "print(f'{($shown - $stopped) / 1e9:.3f}')" || echo "-"
}

for kind in ${BENCH_KINDS:-passthrough fec}; do
    rows=""
    for round in $(seq "$ROUNDS"); do
        off=$(failover off "$kind")
        on=$(failover on "$kind")
        e2e_log "$kind round $round: next endpoint on screen after $off s (standby off), $on s (standby on)"
        rows+=$(python3 -c "
import sys
off, on, timeout = sys.argv[1:]
after = lambda s: f'{float(s) - float(timeout):.3f}' if s != '-' else '-'
ratio = f'{(float(on) - float(timeout)) / (float(off) - float(timeout)):.2f}' if '-' not in (off, on) else '-'
print($round, off, on, after(off), after(on), ratio)" "$off" "$on" "$TIMEOUT_S")$'\n'
    done
    bench_median_table "$kind failover: seconds from the sender stopping to the next endpoint's first frame on screen, timeout $TIMEOUT_S s (goals: at most timeout + 1 s; with standby, at most 0.1 s after the timeout)" \
        round off on off_after on_after on/off <<<"$rows"
done
e2e_pass "benchmark ran"
e2e_end
