#!/usr/bin/env bash
# The "fec" stream's failures with the real binary: hostile packets on all four ports of a playing
# stream, and a silent endpoint that fails over again and again, neither doing harm.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2

# --- hostile packets on all four ports while a stream plays that the viewer joined mid-GOP ------------
garbage() { python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_rtp_garbage.py" "$@"; }
# The sender is past its first key frame when the viewer joins: it has been heard for a second.
e2e_send_fec 239.1.1.3 5020 0 20
sleep 1
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.3:5020&appLog"
e2e_check "the stream joined mid-GOP plays" e2e_wait_log "pad_added_cb() - media type:  video" 30
garbage 239.1.1.3 5020 unknown-pt 500
garbage 239.1.1.3 5020 fec 500
garbage 239.1.1.3 5020 truncated 300
garbage 239.1.1.3 5022 unknown-pt 300
garbage 239.1.1.3 5021 rtcp 500
garbage 239.1.1.3 5023 rtcp 500
garbage 239.1.1.3 5020 random 300
# The next statistics line comes after the garbage has gone through the pipeline.
statistics=$(e2e_log_count "Stream statistics:")
e2e_wait_log_count "Stream statistics:" $((statistics + 1)) 30
e2e_check "the viewer survives unknown payload types, stray FEC and RTCP garbage" kill -0 "$ORVEX_PID"
e2e_check "the window still answers" e2e_window_geometry
e2e_close_orvex

# --- a silent endpoint with a 2 s timeout fails over, again and again, without harm ----------------
before=$(e2e_log_count "Creating ULP FEC pipeline")
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.2:5010&timeout=2&appLog"
e2e_check "the silent video socket times out and fails over" \
    e2e_wait_log_matching 'busCallback\(\) - element .*udpvideo.* timed out\. Try failover\.\.\.' 30
e2e_check "a new FEC pipeline is built after the failover" \
    e2e_wait_log_count 'Creating ULP FEC pipeline' $((before + 3)) 30
e2e_check "the viewer is still running after repeated failovers" kill -0 "$ORVEX_PID"
e2e_close_orvex
e2e_check "nothing crashed" bash -c "! grep -qE 'Segmentation|Aborted|core dumped' '$E2E_WORK/orvex.stderr'"

e2e_end
