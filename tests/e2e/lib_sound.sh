# Sound: a private PulseAudio server with a null sink and the level heard on its monitor.
# Sourced by lib.sh.

# A private PulseAudio server with a null sink "nul": what the viewer plays through autoaudiosink
# can be heard on its monitor (e2e_sound_rms). Sets PULSE_SERVER for the programs started after it.
e2e_start_sound_server() {
    mkdir -p "$E2E_WORK/pulse"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
        --load="module-null-sink sink_name=nul" \
        --load="module-native-protocol-unix socket=$E2E_WORK/pulse/native auth-anonymous=1" \
        >"$E2E_WORK/pulse.log" 2>&1 &
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$E2E_WORK/pulse/native"
    e2e_wait_until 60 _e2e_sound_server_answers && return 0
    echo "the sound server did not start"
    exit 2
}

_e2e_sound_server_answers() {
    timeout 10 pactl info >/dev/null 2>&1
}

# e2e_sound_rms [SECONDS]: the RMS level (16-bit scale) of what the null sink plays over SECONDS
# (default 1), after a quarter second that the recording needs to settle.
e2e_sound_rms() {
    local seconds=${1:-1}
    timeout $((seconds + 5)) parec -d nul.monitor --raw --format=s16le --rate=48000 --channels=1 2>/dev/null \
        | head -c $((96000 * seconds + 24000)) \
        | python3 -c '
import array, math, sys
samples = array.array("h")
samples.frombytes(sys.stdin.buffer.read())
samples = samples[12000:]
print(round(math.sqrt(sum(s * s for s in samples) / len(samples))) if samples else -1)'
}

# e2e_sound_frequency: the frequency in Hz of the sine the null sink plays, counted from its rising
# zero crossings over a second (after the quarter second the recording needs to settle); 0 in silence.
e2e_sound_frequency() {
    timeout 6 parec -d nul.monitor --raw --format=s16le --rate=48000 --channels=1 2>/dev/null \
        | head -c $((96000 + 24000)) \
        | python3 -c '
import array, sys
samples = array.array("h")
samples.frombytes(sys.stdin.buffer.read())
samples = samples[12000:]
rising = sum(1 for a, b in zip(samples, samples[1:]) if a < -200 and b >= -200)
print(round(rising * 48000 / len(samples)) if samples else -1)'
}

# The senders play audiotestsrc's sine at its default volume 0.8: an RMS of 0.8 * 32767 / sqrt(2)
# at full level.
E2E_FULL_RMS=18536

# e2e_level_near FRACTION RMS [TOLERANCE]: whether RMS lies within TOLERANCE (0.1 unless given) of
# FRACTION of the full level.
e2e_level_near() {
    python3 -c "import sys; sys.exit(0 if abs($2 / $E2E_FULL_RMS - $1) <= ${3:-0.1} else 1)"
}

e2e_silent() { test "$1" -eq 0; }

# e2e_wait_sound SECONDS COMMAND...: measures the sound (e2e_sound_rms) until COMMAND, given the
# level as its last argument, succeeds; the last level measured is in E2E_RMS.
e2e_wait_sound() {
    local seconds=$1
    shift
    e2e_wait_until "$seconds" _e2e_sound_satisfies "$@"
}

_e2e_sound_satisfies() {
    E2E_RMS=$(e2e_sound_rms)
    "$@" "$E2E_RMS"
}
