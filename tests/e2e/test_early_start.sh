#!/usr/bin/env bash
# The stream is received and decoded from the moment the launch URL is read, before the window
# loads, and the window's video sink joins the playing pipeline once its OpenGL context exists: a
# sender whose only keyframe is its first frame is shown. Where the colours are converted: on the
# CPU on this machine's software renderer, on the graphics side where ORVEX_COLOUR_CONVERSION
# says so; either way the picture is the sender's.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2

# built_before_loaded TEXT: whether the log holds TEXT before the window's load begins.
built_before_loaded() {
    awk -v text="$1" 'index($0, text) && !built { built = NR } index($0, "Load root qml file from") && !loaded { loaded = NR }
        END { exit !(built && loaded && built < loaded) }' "$ORVEX_LOG"
}

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the window loads" e2e_wait_log "Load root qml file from " 30
e2e_check "the pipeline is built and set playing before the window loads" \
    built_before_loaded "PipelineManager::restartPipeline() - finished."
e2e_check "the viewer has joined the group" e2e_wait_joined 239.1.1.1 30
# No keyframe after the first: a viewer that started receiving only after missing it would never
# show a picture.
e2e_send_ts 239.1.1.1 5004 100000
e2e_check "the only keyframe is shown" e2e_wait_log "Stream 1 shows a picture" 60
e2e_check "the picture is the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/early.png" 60
e2e_check "the sink joins with the conversion on the CPU, as the renderer is a software one" \
    e2e_wait_log_matching "The window's video sink joins with colour conversion on the CPU \\(videoconvert\\) \\(renderer (llvmpipe|softpipe)" 1
e2e_check "the statistics say where the colours are converted" \
    e2e_wait_log "colour conversion CPU (videoconvert)" 60
e2e_close_orvex

# Graphics-side conversion, forced, on the FEC stream's graph (scaler and size filter ahead of the upload).
: >"$ORVEX_LOG"
e2e_send_fec 239.1.1.2 5000
ORVEX_COLOUR_CONVERSION=graphics e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.2:5000&appLog"
e2e_check "the sink joins with the conversion on the graphics side" \
    e2e_wait_log "The window's video sink joins with colour conversion on the graphics side (glcolorconvert)" 60
e2e_check "the picture converted on the graphics side is the sender's colour bars" \
    e2e_wait_colour_bars "$E2E_WORK/graphics.png" 60
e2e_check "the statistics say the graphics side converts" \
    e2e_wait_log "colour conversion graphics side (glcolorconvert)" 60
e2e_check "no GStreamer error" bash -c "! grep -q 'ERROR from element' '$ORVEX_LOG'"
e2e_close_orvex
e2e_end
