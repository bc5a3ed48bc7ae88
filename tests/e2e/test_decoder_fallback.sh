#!/usr/bin/env bash
# A graphics-chip decoder that fails is replaced by the software decoder inside the running pipeline.
# A stand-in decoder (tests/standin), ranked above the software decoder, claims the stream and fails:
# on its first buffer, or by giving no picture at all. The picture comes from the software decoder
# without a failover of the endpoint, and the log names the decoder that runs. ORVEX_DECODER=software
# keeps the stand-in out from the start.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export GST_PLUGIN_PATH="$ORVEX_STANDIN_PLUGIN_DIR"

# Plays the stream once and checks what the user sees; $1 names the case.
play_and_look() {
    local case=$1
    e2e_check "$case: the picture is the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/$case.png" 30
    e2e_check "$case: the picture moves" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
    e2e_check "$case: no failover" bash -c "! grep -q 'Try failover' '$ORVEX_LOG'"
    e2e_check "$case: no error reaches the pipeline's bus" bash -c "! grep -q 'ERROR from element' '$ORVEX_LOG'"
}

e2e_send_ts 239.1.1.1 5004
for failure in error silent; do
    export ORVEX_STANDIN_FAILURE=$failure
    : >"$ORVEX_LOG"
    e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
    e2e_check "$failure: the stand-in hardware decoder is chosen" \
        e2e_wait_log "Video decoder: standinhwdec (hardware)" 30
    e2e_check "$failure: its failure is noticed" e2e_wait_log "Hardware video decoder standinhwdec failed" 30
    e2e_check "$failure: the software decoder takes over" e2e_wait_log "Video decoder: avdec_h264 (software)" 30
    e2e_check "$failure: the software decoder gives a picture" e2e_wait_log "First picture from avdec_h264" 30
    # The sender's keyframes come once a second: the picture is due within 2 s of the failure.
    grep -oE 'First picture from avdec_h264 [0-9]+ ms after the hardware decoder failed' "$ORVEX_LOG" \
        | sed "s/^/[$failure] /"
    play_and_look "$failure"
    e2e_close_orvex
done

export ORVEX_DECODER=software
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "forced software: the software decoder is chosen" e2e_wait_log "Video decoder: avdec_h264 (software)" 30
play_and_look "forced software"
e2e_check "forced software: the stand-in is never tried" bash -c "! grep -q standinhwdec '$ORVEX_LOG'"
e2e_close_orvex
e2e_end
