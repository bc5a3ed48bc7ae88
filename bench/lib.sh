# Shared pieces of the benchmarks: sourced by bench/*_bench.sh after setting BENCH_NAME.
#
#   source "$(dirname "$0")/lib.sh"
#   bench_begin BUILD_DIR "$@"     # private network namespace, Xvfb, helpers built
#
# BENCH_KINDS="passthrough" (or "fec") limits a benchmark that covers both stream kinds to one.
# Benchmarks are run by hand, not in CI. The machine is shared, so every round runs the viewer and
# its references one right after the other (or side by side), and each round's figures are
# compared as ratios within that round; medians over the rounds summarise.
set -u
BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVEX_SOURCE_DIR=$(cd "$BENCH_DIR/.." && pwd)

# bench_begin BUILD_DIR ARGS...: the e2e harness's namespace, home folder and X server, plus the
# small helper programs the benchmarks use.
bench_begin() {
    local build
    build=$(cd "$1" && pwd) || exit 2
    shift
    export ORVEX_BIN="$build/Orvex" ORVEX_XCLOSE="$build/tests/xclose"
    E2E_NAME=${BENCH_NAME:-bench}
    source "$ORVEX_SOURCE_DIR/tests/e2e/lib.sh"
    E2E_NAME=${BENCH_NAME:-bench}
    e2e_begin "$build" "$@"
    local gst_flags
    read -ra gst_flags < <(pkg-config --cflags --libs gstreamer-1.0)
    gcc -O2 -o "$E2E_WORK/screenprobe" "$BENCH_DIR/screenprobe.c" -lX11 \
        && gcc -O2 -o "$E2E_WORK/flip_sender" "$BENCH_DIR/flip_sender.c" "${gst_flags[@]}" \
        && gcc -O2 -o "$E2E_WORK/fec_reference" "$BENCH_DIR/fec_reference.c" "${gst_flags[@]}" \
        || { echo "cannot build the benchmark helpers"; exit 2; }
    bench_xclose
}

# bench_xclose: after e2e_begin, the build's window closer, or one built into the work folder when
# the build was made without its tests.
bench_xclose() {
    [ -x "$ORVEX_XCLOSE" ] && return 0
    gcc -O2 -o "$E2E_WORK/xclose" "$ORVEX_SOURCE_DIR/tests/tools/xclose.c" -lX11 \
        || { echo "cannot build xclose"; exit 2; }
    export ORVEX_XCLOSE="$E2E_WORK/xclose"
}

# bench_require PACKAGE...: installs missing Debian packages (the references VLC and ffplay).
bench_require() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null \
        || { echo "cannot install ${missing[*]}"; exit 2; }
}

BENCH_TS_CAPS='application/x-rtp, media=(string)video, clock-rate=(int)90000, encoding-name=(string)MP2T'

# bench_passthrough_reference GROUP PORT [stock]: the viewer's passthrough pipeline, as
# gst-launch-1.0 runs it, with glimagesink in place of the window's qmlglsink, and the viewer's
# latencies on a clean network: the jitter buffer's 40 ms, the demuxer's 0 ms. "stock" leaves both
# at their own defaults (200 ms, 700 ms). The sound sink is BENCH_AUDIO_SINK (autoaudiosink unless
# set; the delay benchmark gives it the viewer's 50 ms buffer).
bench_passthrough_reference() {
    local jitter_latency="latency=40" demux_latency="latency=0"
    [ "${3:-}" = stock ] && jitter_latency="" demux_latency=""
    echo "udpsrc timeout=5000000000 name=udpvideo address=$1 port=$2 auto-multicast=true caps=\"$BENCH_TS_CAPS\" \
! rtpjitterbuffer $jitter_latency ! rtpmp2tdepay ! tsdemux name=demux $demux_latency demux. ! video/x-h264 ! queue ! h264parse ! avdec_h264 \
! videoconvert ! glupload ! glimagesink sync=true async=false demux. ! audio/mpeg ! queue ! aacparse ! avdec_aac \
! audioconvert ! volume name=volume ! ${BENCH_AUDIO_SINK:-autoaudiosink}"
}

# bench_start_reference KIND GROUP PORT: starts the reference receiver of a stream kind in the
# background and sets BENCH_REFERENCE_PID.
bench_start_reference() {
    if [ "$1" = fec ]; then
        "$E2E_WORK/fec_reference" "$2" "$3" >>"$E2E_WORK/reference.log" 2>&1 &
    else
        (eval "exec gst-launch-1.0 -q $(bench_passthrough_reference "$2" "$3")" >>"$E2E_WORK/reference.log" 2>&1) &
    fi
    BENCH_REFERENCE_PID=$!
    E2E_PIDS+=($BENCH_REFERENCE_PID)
}

# bench_send KIND GROUP PORT [PATTERN] [FEC_PERCENTAGE]: the 1280x720 30 fps sender of a stream kind
# with a 1 s keyframe interval, showing colour bars ("fec") or plain white (passthrough); PATTERN
# "black" makes either plain black. "fec" carries FEC_PERCENTAGE (20 unless told) repair packets
# for every hundred media packets; 0 sends none, which VLC and ffplay need: the repair packets share
# the media's sequence numbers, and the two read each one they skip as a lost media packet, so
# that no picture is ever whole.
bench_send() {
    if [ "$1" = fec ]; then
        e2e_send_fec "$2" "$3" 0 "${5:-20}" 1280x720 "${4:-smpte}"
    else
        "$E2E_WORK/flip_sender" "$2" "$3" 0 "${4:-white}" >/dev/null 2>&1 &
        E2E_PIDS+=($!)
        E2E_LAST_SENDER=$!
    fi
}

# bench_send_clock KIND GROUP PORT: the 1280x720 30 fps sender of a stream kind that the playback
# benchmarks use: colour bars under a running clock, a keyframe a second, "fec" without repair
# packets (see bench_send). The H.264 stream is 8-bit 4:2:0 (High profile), as broadcast encoders
# send it: left to choose, x264enc would take videotestsrc's 4:4:4 in 10 bits, which few decoders
# meet in practice.
bench_send_clock() {
    if [ "$1" = fec ]; then
        bench_send fec "$2" "$3" "" 0
        return
    fi
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host="$2" port="$3" auto-multicast=true ttl-mc=0 sync=false \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1 \
        ! timeoverlay font-desc="Sans 48" \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=3000 ! h264parse ! queue ! mux. \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
}

# bench_cpu_seconds PID: user + system time of the process so far.
bench_cpu_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
}

# bench_fec_sdp GROUP PORT: writes the session description by which VLC and ffplay receive the
# "fec" stream (VP8 on PORT, Opus on PORT+2; sent without repair packets) and prints its path.
bench_fec_sdp() {
    local sdp="$E2E_WORK/fec-$2.sdp"
    printf '%s\n' "v=0" "o=- 0 0 IN IP4 127.0.0.1" "s=fec" "c=IN IP4 $1/1" "t=0 0" \
        "m=video $2 RTP/AVP 96" "a=rtpmap:96 VP8/90000" \
        "m=audio $(($2 + 2)) RTP/AVP 97" "a=rtpmap:97 opus/48000/2" >"$sdp"
    chmod 644 "$sdp"
    echo "$sdp"
}

# bench_vlc KIND GROUP PORT: becomes VLC with its default settings, its window at the screen's top
# left corner, playing a stream kind (run as the benchmark user; call it in a subshell). "fec" is
# read through FFmpeg's demuxer: Debian's VLC has no live555 to read a session description, and its
# own RTP reader takes no VP8.
bench_vlc() {
    local source="rtp://@$2:$3" demux=()
    [ "$1" = fec ] && source=$(bench_fec_sdp "$2" "$3") && demux=(--demux=avformat)
    bench_as_user vlc -I dummy --no-video-title-show "${demux[@]}" "$source"
}

# bench_ffplay KIND GROUP PORT [X Y]: becomes ffplay with its defaults, its window's top left
# corner at X,Y (the screen's, unless told).
bench_ffplay() {
    local place=(-left "${4:-0}" -top "${5:-0}")
    if [ "$1" = fec ]; then
        exec ffplay -hide_banner -loglevel error "${place[@]}" -protocol_whitelist file,udp,rtp \
            -i "$(bench_fec_sdp "$2" "$3")"
    else
        exec ffplay -hide_banner -loglevel error "${place[@]}" "rtp://$2:$3"
    fi
}

# bench_move_window TITLE X Y [SECONDS]: waits for the window of that exact title and moves its top
# left corner to X,Y (there is no window manager to place it).
bench_move_window() {
    e2e_wait_until "${4:-30}" _bench_move_window "$@"
}

# A window moved before it is mapped may be put back where it was made: moved until it stays.
_bench_move_window() {
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && xdotool windowmove "$id" "$2" "$3" && sleep 0.2 \
        && xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Position: $2,$3 "
}

# bench_drawing GEOMETRY...: for each region of the screen, 1 if it changed within a second (the
# sender's clock moves: the player draws), 0 otherwise, one figure a line.
bench_drawing() {
    e2e_screenshot "$E2E_WORK/drawing-a.png"
    sleep 1
    e2e_screenshot "$E2E_WORK/drawing-b.png"
    local geometry
    for geometry in "$@"; do
        if e2e_region_differs "$E2E_WORK/drawing-a.png" "$E2E_WORK/drawing-b.png" "$geometry"; then echo 1; else echo 0; fi
    done
}

# bench_stop PID: asks a process to end, then makes sure it has.
bench_stop() {
    kill -TERM "$1" 2>/dev/null
    local i
    for i in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

# bench_stop_viewer: closes the viewer's window as a user would, killing it if it lingers.
bench_stop_viewer() {
    [ -n "$ORVEX_PID" ] || return 0
    "$ORVEX_XCLOSE" Orvex >/dev/null 2>&1
    bench_stop "$ORVEX_PID"
    ORVEX_PID=""
}

# bench_tree PID: the process and all its descendants, one id a line.
bench_tree() {
    ps -e -o pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2 } END {
            keep[root] = 1; changed = 1
            while (changed) { changed = 0; for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; changed = 1 } }
            for (p in keep) print p }'
}

# bench_tree_pss_kib PID: proportional set size of the process tree, in KiB, from smaps_rollup.
bench_tree_pss_kib() {
    local total=0 pid pss
    for pid in $(bench_tree "$1"); do
        pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null)
        total=$((total + ${pss:-0}))
    done
    echo "$total"
}

# bench_now_ns: CLOCK_MONOTONIC in nanoseconds, the clock of the probe and the flip sender.
bench_now_ns() {
    python3 -c 'import time; print(time.monotonic_ns())'
}

# bench_as_user COMMAND...: becomes the command, run as the unprivileged user "orvexbench" (made on
# first use) with a home folder of its own; VLC refuses to run as root. Call it in a subshell.
bench_as_user() {
    id orvexbench >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin orvexbench
    chmod 711 "$E2E_WORK"
    mkdir -p "$E2E_WORK/userhome"
    chown orvexbench "$E2E_WORK/userhome"
    exec setpriv --reuid=orvexbench --regid="$(id -g orvexbench)" --init-groups \
        env HOME="$E2E_WORK/userhome" XDG_RUNTIME_DIR="$E2E_WORK/userhome" DISPLAY="$DISPLAY" "$@"
}

# bench_sound_server: a private PulseAudio server with a null sink, so that every player has a
# sound output that keeps time as a sound card would. Its socket is open to the benchmark user.
bench_sound_server() {
    e2e_start_sound_server
    chmod 755 "$E2E_WORK/pulse"
    chmod 666 "$E2E_WORK/pulse/native"
}

# bench_median_table TITLE COLUMNS... < rows: prints the rows (one round a line, numbers separated
# by spaces) under the column names and the median of every column.
bench_median_table() {
    python3 -c '
import statistics, sys
title, names = sys.argv[1], sys.argv[2:]
rows = [line.split() for line in sys.stdin if line.strip()]
print(); print(title)
print(" ".join(f"{n:>14}" for n in names))
for r in rows:
    print(" ".join(f"{v:>14}" for v in r))
def median(i):
    values = [float(r[i]) for r in rows if r[i] not in ("-", "n/a")]
    return f"{statistics.median(values):.3f}" if values else "n/a"
cells = ["median"] + [median(i) for i in range(1, len(names))]
print(" ".join(f"{c:>14}" for c in cells))
' "$@"
}
