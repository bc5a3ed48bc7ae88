#!/usr/bin/env bash
# The viewer's two colour conversions against each other: on the CPU (videoconvert to RGB, then
# the upload) and on the graphics side (the decoder's YUV uploaded, glcolorconvert in a shader),
# forced with the tuning switch ORVEX_COLOUR_CONVERSION, which the viewer otherwise sets from its
# OpenGL renderer (the CPU on a software one, as here), both under the OpenGL output
# (ORVEX_VIDEO_OUTPUT=opengl: on this renderer the viewer would choose the image output, which
# bench/cpu_bench.sh measures). The viewer plays one 1280x720 30 fps stream
# alone, the two conversions one right after the other in every round, in a private network
# namespace under Xvfb; each run is checked to draw (the sender's clock moves on screen). Per run:
# CPU seconds over the measured seconds and peak PSS of the process tree; the ratio graphics / CPU
# is taken within the round, and medians summarise.
#
#   bench/conversion_bench.sh BUILD_DIR [ROUNDS] [SECONDS]   (default 5 rounds of 15 s; BENCH_KINDS limits the kinds)
BENCH_NAME=conversion_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: conversion_bench.sh BUILD_DIR [ROUNDS] [SECONDS]}" "${@:2}"
ROUNDS=${2:-5}
PLAY_SECONDS=${3:-15}
bench_sound_server
GROUP=239.1.1.1
PORT=5000

# run KIND SETTING NAME: one run with ORVEX_COLOUR_CONVERSION=SETTING, which the log names NAME;
# prints CPU seconds, peak PSS in KiB and whether the picture moved.
run() {
    : >"$ORVEX_LOG"
    ORVEX_VIDEO_OUTPUT=opengl ORVEX_COLOUR_CONVERSION=$2 e2e_start_orvex "orvex://open?globalUrl=$1://$GROUP:$PORT&appLog" \
        -qwindowgeometry 1280x771+0+0
    e2e_wait_log "The window's video sink joins with colour conversion on the $3" 60 >/dev/null
    e2e_wait_log "shows a picture" 60 >/dev/null
    sleep 3 # past the start
    local start peak=0 pss end=$((SECONDS + PLAY_SECONDS))
    start=$(bench_cpu_seconds "$ORVEX_PID")
    while [ $SECONDS -lt $end ]; do
        pss=$(bench_tree_pss_kib "$ORVEX_PID")
        [ "$pss" -gt "$peak" ] && peak=$pss
        sleep 0.5
    done
    local cpu drew
    cpu=$(python3 -c "print(round($(bench_cpu_seconds "$ORVEX_PID") - $start, 2))")
    drew=$(bench_drawing 640x160+0+0)
    bench_stop_viewer
    sleep 1
    echo "$cpu $peak $drew"
}

for kind in ${BENCH_KINDS:-passthrough fec}; do
    bench_send_clock "$kind" $GROUP $PORT
    sender=$E2E_LAST_SENDER
    rows=""
    for round in $(seq "$ROUNDS"); do
        read -r cpu_s cpu_kib cpu_drew < <(run "$kind" cpu "CPU")
        read -r gl_s gl_kib gl_drew < <(run "$kind" graphics "graphics side")
        e2e_log "$kind round $round (load $(cut -d' ' -f1-3 /proc/loadavg)): CPU conversion $cpu_s s, $cpu_kib KiB;" \
            "graphics side $gl_s s, $gl_kib KiB; drew: $cpu_drew $gl_drew"
        [ "$cpu_drew$gl_drew" = 11 ] || continue
        rows+=$(python3 -c "
c, ck, g, gk = $cpu_s, $cpu_kib, $gl_s, $gl_kib
print($round, c, g, f'{g/c:.3f}', f'{ck/1024:.1f}', f'{gk/1024:.1f}', f'{(gk-ck)/1024:+.1f}')")$'\n'
    done
    bench_stop "$sender"
    bench_median_table "$kind: the viewer alone, CPU seconds over $PLAY_SECONDS s and peak PSS (MiB), rounds in which both drew" \
        round CPU-conv graphics ratio PSS-CPU PSS-graphics difference <<<"$rows"
done
e2e_pass "benchmark ran"
e2e_end
