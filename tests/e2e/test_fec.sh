#!/usr/bin/env bash
# The "fec" stream with the real binary: moving video at 5% sender-side loss, ULP FEC recovering
# lost packets and the JSON performance records of the first two minutes. Hostile packets and a
# silent endpoint are test_fec_failures's, which runs beside this one's two minutes.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# The FEC decoder reports every packet it rebuilds at level 5 of its own category.
export GST_DEBUG="rtpulpfecdec:5"
export GST_DEBUG_NO_COLOR=1
export GST_DEBUG_FILE="$E2E_WORK/gst-debug.log"

# record_check FIELD-TEST: checks the last record of the JSON log with a Python expression over r.
record_check() {
    python3 - "$HOME/orvex-app.json" "$1" <<'EOF'
import json, sys
lines = [line for line in open(sys.argv[1]) if line.strip()]
r = json.loads(lines[-1])
sys.exit(0 if eval(sys.argv[2]) else 1)
EOF
}

# --- a live stream at 5% loss, FEC percentage 20 ---------------------------------------------------
e2e_send_fec 239.1.1.1 5000 0.05 20
start=$SECONDS
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000&appLog&perfLog"

e2e_check "the FEC pipeline is built" e2e_wait_log "Creating ULP FEC pipeline" 30
e2e_check "the pipeline is handed to the video element" e2e_wait_log "Set pipeline in VideoElement" 30
e2e_check "the pipeline plays" e2e_wait_log_matching 'got STATE_CHANGED .*PAUSED.*-.*PLAYING' 30
e2e_check "the video stream is linked to its branch" e2e_wait_log "pad_added_cb() - media type:  video" 30
e2e_check "the audio stream is linked to its branch" e2e_wait_log "pad_added_cb() - media type:  audio" 30

# The video fills the window's upper left part; the clock burnt into the picture changes every frame.
e2e_check "moving video in the window" e2e_wait_picture_moves "${E2E_VIDEO_AREA:-1280x700+0+0}" 30

e2e_wait_log "rtp header (recovered)" 30 "$GST_DEBUG_FILE"
recovered=$(grep -c "rtp header (recovered)" "$GST_DEBUG_FILE" 2>/dev/null || true)
e2e_check "ULP FEC recovers lost packets ($recovered recovered)" test "${recovered:-0}" -gt 0

# Losses that FEC cannot repair leave no broken blocks in the picture: a run of screenshots whose
# colour bars are all flat (tests/e2e/colour_bars.py; a receiver that does not wait for a keyframe
# after such a loss shows broken blocks in one or two of twenty).
e2e_video_area
shots=()
for i in $(seq 20); do
    e2e_screenshot "$E2E_WORK/bars-$i.png"
    shots+=("$E2E_WORK/bars-$i.png" "$VIDEO_X" "$VIDEO_Y" "$VIDEO_W" "$VIDEO_H")
    sleep 0.5 # the screenshots sample twenty moments of the stream
done
e2e_wait_log_matching 'Unrecovered / Recovered: [1-9]' 30 "$GST_DEBUG_FILE"
unrecovered=$(grep -o 'Unrecovered / Recovered: [0-9]*' "$GST_DEBUG_FILE" 2>/dev/null | tail -n1 | awk '{ print $4 }')
e2e_check "some losses were beyond repair (${unrecovered:-0} unrecovered packets)" test "${unrecovered:-0}" -gt 0
e2e_check "no screenshot shows block corruption in the colour bars" \
    python3 "$ORVEX_SOURCE_DIR/tests/e2e/colour_bars.py" "${shots[@]}"

# The sender's own bitrate over 10 s, on the wire (after its 5% loss), for the record to match.
sender_bits=$(e2e_sender_bitrate 239.1.1.1 5000 4 10)
e2e_check "the log carries the stream statistics every 10 s" \
    e2e_wait_log_matching 'Stream statistics: fec://239\.1\.1\.1:5000 \(1 of 1\), bitrate [0-9]+ bit/s, [0-9]+ packets received, [0-9]+ lost, [0-9]+ recovered by FEC' 30

# The first record is written at the tick that reaches the first minute (or comes within half a
# tick of it).
e2e_check "a performance record is written after about a minute" \
    e2e_wait_file "$HOME/orvex-app.json" $((start + 120 - SECONDS))
e2e_check "the record carries the version" record_check 'r["version"] == "4.9.1 ( dfecf2b0 )"'
e2e_check "the record counts received bytes" \
    record_check 'isinstance(r["packets_received_since_session_start"], int) and r["packets_received_since_session_start"] > 0'
e2e_check "the record falls at the first minute" \
    record_check 'isinstance(r["time_elapsed_since_session_start"], int) and 57 <= r["time_elapsed_since_session_start"] <= 65'
e2e_check "the record shows the pipeline playing" record_check 'r["session_status"] == "PLAYING"'
bits=$(record_check 'print(r.get("bitrate_bits_per_second", 0)) or True')
e2e_check "the record's bitrate ($bits bit/s) is within 20% of the sender's ($sender_bits bit/s)" \
    e2e_within_percent "$bits" "$sender_bits" 20
e2e_check "the record counts lost packets and those FEC recovered" \
    record_check 'r["packets_lost"] > 0 and r["packets_recovered_by_fec"] > 0 and r["packets_received"] > r["packets_lost"]'
e2e_check "the record names the picture, the endpoint and its place" \
    record_check '(r["picture_width"], r["picture_height"], r["endpoint"], r["endpoint_position"], r["endpoint_count"]) == (640, 360, "fec://239.1.1.1:5000", 1, 1)'
e2e_check "the new figures follow the record's earlier members" \
    record_check 'list(r)[:7] == sorted(["date_stamp", "packets_received_since_session_start", "session_status", "time_elapsed_since_session_start", "user_id", "version", "webinar_id"])'
# One record a minute, none skipped or doubled (the full five minutes are the unit table's, on a
# simulated clock): the second minute's comes, and no third before the third minute.
records() { grep -c . "$HOME/orvex-app.json"; }
two_records() { [ "$(records)" -ge 2 ]; }
e2e_check "the second minute's record is written" e2e_wait_until $((start + 140 - SECONDS)) two_records
sleep 5
e2e_check "two records in two minutes ($(records))" test "$(records)" = 2
e2e_check "the second falls at the second minute" \
    record_check '117 <= r["time_elapsed_since_session_start"] <= 125'

e2e_close_orvex

e2e_check "nothing crashed" bash -c "! grep -qE 'Segmentation|Aborted|core dumped' '$E2E_WORK/orvex.stderr'"

e2e_end
