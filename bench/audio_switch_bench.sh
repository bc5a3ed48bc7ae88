#!/usr/bin/env bash
# How long the sound pauses when the attendee switches the audio track: the viewer plays a stream
# with three tracks (440, 660 and 880 Hz) into the null sink of a private sound server, the key A
# switches every 1.5 s, and the recording of the sink's monitor gives, for each switch, the
# silence between the last wave of the old track and the first of the new one. The reference is
# the same recording without switches: the longest pause of steady playing.
#
#   bench/audio_switch_bench.sh BUILD_DIR [SWITCHES]
BENCH_NAME=audio_switch_bench
source "$(dirname "$0")/lib.sh"
bench_begin "${1:?usage: audio_switch_bench.sh BUILD_DIR [SWITCHES]}" "${@:2}"
switches=${2:-10}
e2e_start_sound_server

# record SECONDS FILE: the sink's monitor, 48 kHz mono 16-bit.
record() {
    timeout $(($1 + 3)) parec -d nul.monitor --raw --format=s16le --rate=48000 --channels=1 2>/dev/null \
        | head -c $((96000 * $1)) >"$2"
}

# longest_pause FILE: the longest run, in ms, of samples below 1/60 of the sine's peak.
longest_pause() {
    python3 - "$1" <<'PY'
import array, sys
samples = array.array("h")
samples.frombytes(open(sys.argv[1], "rb").read())
longest = run = 0
for s in samples:
    run = run + 1 if abs(s) < 400 else 0
    longest = max(longest, run)
print(round(longest * 1000 / 48000, 1))
PY
}

e2e_send_ts_languages 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_wait_log "plays, language" 60 || { echo "no audio track plays"; exit 1; }
e2e_wait_window || exit 1
win=$(xdotool search --onlyvisible --name '^Orvex$' | head -n1)
sleep 3
record 6 "$E2E_WORK/steady.raw"
record $((switches * 3 / 2 + 2)) "$E2E_WORK/switching.raw" &
recorder=$!
sleep 1
for _ in $(seq "$switches"); do
    # No window manager: the activation may fail, the key still reaches the focused window.
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    xdotool key a
    sleep 1.5
done
wait "$recorder"
e2e_close_orvex
switched=$(($(e2e_log_count "plays, language") - 1))
steady=$(longest_pause "$E2E_WORK/steady.raw")
switching=$(longest_pause "$E2E_WORK/switching.raw")
echo "longest pause while playing steadily: $steady ms; over $switched switches: $switching ms"
e2e_end
