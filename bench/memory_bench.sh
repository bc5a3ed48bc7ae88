#!/usr/bin/env bash
# Proportional memory of the viewer's whole process tree (the program and every child it starts,
# such as the web engine's helper processes) against the reference receiver, on both stream kinds:
# gst-launch-1.0 with the viewer's passthrough description and glimagesink, and
# bench/fec_reference.c for "fec". PSS comes from /proc/PID/smaps_rollup, summed over the tree and
# sampled every half second; each run's peak counts. In every round the viewer and the reference
# play the same 1280x720 30 fps stream side by side, first with no panel, then with the Q&A panel
# open on a local page, then with both panels open (the captions page from another site); the
# ratios are taken within the round. Pages that other processes map too (shared libraries) are
# split among them, so other viewers running on the machine lower the viewer's figure: each round
# says how many ran.
#
#   bench/memory_bench.sh BUILD_DIR [ROUNDS] [SECONDS]     (default 3 rounds of 20 s a run)
BENCH_NAME=memory_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: memory_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-3}
PLAY_SECONDS=${3:-20}
bench_sound_server

printf '<html><body><h1>Questions</h1><p>Ask the presenter.</p></body></html>\n' >"$HOME/qa.html"
printf '<html><body><p>Captions appear here.</p></body></html>\n' >"$HOME/cc.html"
e2e_http_server "$HOME"   # panels show only web pages
BOTH_PANELS="&qaUrl:on=$E2E_HTTP_URL/qa.html&ccUrl:on=${E2E_HTTP_URL/127.0.0.1/localhost}/cc.html"

# other_viewers: how many viewers run on the machine; asked between runs, when none is the
# benchmark's.
other_viewers() {
    ps -e -o comm= | grep -c '^Orvex$'
}

# peaks VIEWER_PID REFERENCE_PID: the peak tree PSS of each, in KiB, from their start until the
# viewer has played for PLAY_SECONDS.
peaks() {
    local viewer_peak=0 reference_peak=0 end=$((SECONDS + 60)) playing="" v r
    while [ $SECONDS -lt $end ]; do
        if [ -z "$playing" ] && grep -qF "Set pipeline in VideoElement" "$ORVEX_LOG"; then
            playing=1
            end=$((SECONDS + PLAY_SECONDS))
        fi
        v=$(bench_tree_pss_kib "$1")
        r=$(bench_tree_pss_kib "$2")
        [ "$v" -gt "$viewer_peak" ] && viewer_peak=$v
        [ "$r" -gt "$reference_peak" ] && reference_peak=$r
        sleep 0.5
    done
    echo "$viewer_peak $reference_peak"
}

# run KIND GROUP PORT EXTRA_QUERY: one side-by-side run; prints "viewer_kib reference_kib children".
run() {
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=$1://$2:$3&appLog$4"
    bench_start_reference "$1" "$2" "$3"
    local figures children
    figures=$(peaks "$ORVEX_PID" "$BENCH_REFERENCE_PID")
    children=$(($(bench_tree "$ORVEX_PID" | wc -l) - 1))
    bench_stop "$BENCH_REFERENCE_PID"
    bench_stop_viewer
    sleep 1
    echo "$figures $children"
}

for kind in ${BENCH_KINDS:-passthrough fec}; do
    bench_send "$kind" 239.1.1.1 5000
    sender=$E2E_LAST_SENDER
    PLAY_SECONDS=5 run "$kind" 239.1.1.1 5000 "" >/dev/null # warm-up: registry caches, disk cache
    rows=""
    for round in $(seq "$ROUNDS"); do
        read -r viewer reference children < <(run "$kind" 239.1.1.1 5000 "")
        read -r viewer_qa reference_qa children_qa < <(run "$kind" 239.1.1.1 5000 "&qaUrl:on=$E2E_HTTP_URL/qa.html")
        others=$(other_viewers)
        read -r viewer_both reference_both children_both < <(run "$kind" 239.1.1.1 5000 "$BOTH_PANELS")
        e2e_log "$kind round $round ($others other viewers running): no panel $viewer KiB ($children children)" \
            "against $reference KiB; Q&A panel $viewer_qa KiB ($children_qa children) against $reference_qa KiB;" \
            "both panels $viewer_both KiB ($children_both children) against $reference_both KiB"
        rows+=$(python3 -c "
v, r, vq, rq, vb, rb = $viewer, $reference, $viewer_qa, $reference_qa, $viewer_both, $reference_both
print($round, f'{v/1024:.1f}', f'{r/1024:.1f}', f'{v/r:.3f}', f'{vq/1024:.1f}', f'{vq/rq:.3f}', f'{vb/1024:.1f}', f'{vb/rb:.3f}')")$'\n'
    done
    bench_stop "$sender"
    bench_median_table "$kind: peak PSS of the process tree, MiB (goals: no panel at most 1.25 of the reference, with panels at most 1.8)" \
        round viewer reference ratio viewer+Q\&A ratio+Q\&A viewer+both ratio+both <<<"$rows"
done
e2e_pass "benchmark ran"
e2e_end
