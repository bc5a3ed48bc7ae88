#!/usr/bin/env bash
# Second launches handed to a running viewer: how long the viewer takes to read one, from the
# second copy's start to the line of the launch's marker item in the log (polled every 10 ms).
# Each round times, one after the other on the same viewer: a short launch (one endpoint, the
# reference), one launch of 2 900 endpoints (about 106 KB), a burst of 20 such launches at once
# (the time until all 20 are read, and that time over 20), and a short launch sent right after the
# burst (how long the window keeps it waiting). Goal: each big launch well under a second.
#
#   bench/launch_burst_bench.sh BUILD_DIR [ROUNDS]     (default 3)
BENCH_NAME=launch_burst_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: launch_burst_bench.sh BUILD_DIR [ROUNDS]}" "${@:2}"
ROUNDS=${2:-3}

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_wait_window 60 || { echo "no window"; exit 2; }

# launch_url MARKER ENDPOINTS: a launch URL of the marker item and so many endpoints.
launch_url() {
    python3 - "$1" "$2" <<'PY'
import sys
marker, count = sys.argv[1], int(sys.argv[2])
items = ["burst=" + marker, "globalUrl=passthrough://239.200.0.1:5004"]
items += ["failoverUrl=rtp://239.%d.%d.%d:5004" % (100 + i % 50, i // 250 % 250, i % 250 + 1) for i in range(count)]
print("orvex://open?" + "&".join(items))
PY
}

# read_at MARKER...: waits until the log has read every marker; prints the instant (ns).
read_at() {
    local marker
    for marker in "$@"; do
        until grep -a -q "Processing:  \"burst\"  ->  \"$marker\"" "$ORVEX_LOG"; do sleep 0.01; done
    done
    bench_now_ns
}

# seconds START END: the span in seconds.
seconds() { python3 -c "print(f'{($2 - $1) / 1e9:.3f}')"; }

rows=""
for round in $(seq "$ROUNDS"); do
    short=$(launch_url "s$round" 0)
    start=$(bench_now_ns); "$ORVEX_BIN" "$short" >/dev/null 2>&1 & end=$(read_at "s$round")
    reference=$(seconds "$start" "$end")

    big=$(launch_url "b$round" 2900)
    start=$(bench_now_ns); "$ORVEX_BIN" "$big" >/dev/null 2>&1 & end=$(read_at "b$round")
    one=$(seconds "$start" "$end")

    markers=()
    for n in $(seq 1 20); do launch_url "r$round-$n" 2900 >"$E2E_WORK/url-$n"; markers+=("r$round-$n"); done
    start=$(bench_now_ns)
    copies=()
    for n in $(seq 1 20); do "$ORVEX_BIN" "$(cat "$E2E_WORK/url-$n")" >/dev/null 2>&1 & copies+=($!); done
    "$ORVEX_BIN" "$(launch_url "a$round" 0)" >/dev/null 2>&1 &
    copies+=($!)
    sent=$(bench_now_ns)
    end=$(read_at "${markers[@]}")
    burst=$(seconds "$start" "$end")
    after=$(seconds "$sent" "$(read_at "a$round")")
    per=$(python3 -c "print(f'{$burst / 20:.3f}')")
    rows+="$round $reference $one $burst $per $after"$'\n'
    for pid in "${copies[@]}"; do wait "$pid"; done
done
bench_median_table "Reading second launches (s)" round short-ref one-big burst-of-20 per-launch short-after <<<"$rows"
e2e_close_orvex >/dev/null
