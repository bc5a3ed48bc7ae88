#!/usr/bin/env bash
# Pause and rewind of a live passthrough stream, read from the sender's clock in the picture (its
# timeoverlay, read back with tesseract): Space pauses, and playing on shows the stream 20 s behind
# live; Left goes 10 s further back; End returns to live. The store of a short window never holds
# more than the window, its folder and files are private, and it is gone after the viewer exits;
# what a run before left is removed as the next one starts. A failover while behind live leaves a
# gap in the store that the playback steps over.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }
e2e_start_window_manager

xdo() { timeout 10 xdotool "$@"; }
keys() {
    xdo windowactivate --sync "$WIN_ID" >/dev/null 2>&1
    xdo key --delay 100 "$@"
}

# clock_lag: the wall clock's seconds less the sender's clock in the picture, as a screenshot
# taken now shows it (a constant while the picture is live); fails when the clock cannot be read.
clock_lag() {
    local shot="$E2E_WORK/clock.png" now text
    e2e_video_area || return 1
    e2e_screenshot "$shot"
    now=$(date +%s.%N)
    convert "$shot" -crop "$((VIDEO_W * 3 / 5))x$((VIDEO_H / 5))+${VIDEO_X}+${VIDEO_Y}" +repage -colorspace Gray \
        -threshold 50% -negate "$E2E_WORK/clock-area.png"
    text=$(OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/clock-area.png" - --psm 7 -c tessedit_char_whitelist=0123456789:. \
        2>/dev/null | tr '\n' ' ')
    python3 - "$now" "$text" <<'PY'
import re, sys
found = re.search(r"(\d+):(\d\d):(\d\d)[.,](\d)", sys.argv[2])
if not found:
    sys.exit(1)
hours, minutes, seconds, tenths = map(int, found.groups())
print("%.2f" % (float(sys.argv[1]) - (hours * 3600 + minutes * 60 + seconds + tenths / 10)))
PY
}

# read_lag: clock_lag, tried until the clock reads, into LAG.
read_lag() {
    local i
    for i in $(seq 10); do
        LAG=$(clock_lag) && return 0
        sleep 0.5
    done
    e2e_log "the clock in the picture does not read"
    return 1
}

# behind_near SECONDS TOLERANCE: the picture is SECONDS behind the live lag LIVE_LAG, within TOLERANCE.
behind_near() {
    read_lag || return 1
    BEHIND=$(python3 -c "print('%.2f' % ($LAG - $LIVE_LAG))")
    python3 -c "import sys; sys.exit(0 if abs($BEHIND - $1) <= $2 else 1)"
}

# send_clock: a moving ball under the sender's clock, white on a dark box (the clock reads well);
# its PID in SENDER.
send_clock() {
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay \
        ! udpsink host=239.1.1.1 port=5004 auto-multicast=true ttl-mc=0 sync=false \
        videotestsrc is-live=true pattern=ball ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! timeoverlay font-desc="Sans 36" shaded-background=true \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=1500 ! h264parse ! queue ! mux. \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux. \
        >>"$E2E_WORK/sender-clock.log" 2>&1 &
    SENDER=$!
    E2E_PIDS+=($SENDER)
    e2e_wait_sender 239.1.1.1 5004 60 || e2e_log "the sender is not heard"
}

send_clock
store="$HOME/.cache/Orvex/timeshift"
mkdir -p "$store"
echo stale >"$store/segment-999999.ts"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the picture's pipeline plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
e2e_check "the main window opens" e2e_wait_window
WIN_ID=$(xdo search --onlyvisible --name '^Orvex$' | head -n1)
e2e_check "the sender's clock reads in the picture" e2e_wait_until 60 read_lag
e2e_check "what the run before left is gone" test ! -e "$store/segment-999999.ts"
e2e_check "the store's folder is private" test "$(stat -c %a "$store")" = 700
e2e_check "its files are private" bash -c "[ -n \"\$(ls '$store')\" ] && ! find '$store' -type f ! -perm 600 | grep -q ."
# The live lag: the median of three reads.
lags=()
for i in 1 2 3; do read_lag && lags+=("$LAG"); done
LIVE_LAG=$(printf '%s\n' "${lags[@]}" | sort -n | sed -n 2p)
e2e_log "live, the wall clock less the picture's clock: $LIVE_LAG s"

# The store reaches back far enough for the steps below (35 s by the time of the step back).
sleep 12
keys space
e2e_check "Space pauses" e2e_wait_log "The stream is paused" 30
sleep 20
keys space
e2e_check "Space plays on from the store" e2e_wait_log "Playing the time-shift store from" 30
# Until the playback's first picture, the window holds the last one it showed.
e2e_check "the picture plays 20 s behind live" e2e_wait_until 30 behind_near 20 2.5
e2e_log "behind live by $BEHIND s"
e2e_check "the window says how far behind" e2e_shows_text 20 "behind live 00:2" 4
e2e_video_area
e2e_check "the picture moves behind live" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30

keys Left
e2e_check "Left plays from 10 s earlier" e2e_wait_log "The stream plays -10 s from where it was" 30
e2e_check "the picture plays 30 s behind live" e2e_wait_until 30 behind_near 30 2.5
e2e_log "behind live by $BEHIND s"

keys End
e2e_check "End plays live" e2e_wait_log "The stream plays live again" 30
e2e_check "the picture is within a second of live" e2e_wait_until 30 behind_near 0 1
e2e_log "behind live by $BEHIND s"
e2e_close_orvex
e2e_check "the store is gone after exit" test ! -e "$store"

# A window of half a minute over 80 s: the store never reaches further back than the window.
cp "$ORVEX_LOG" "$E2E_WORK/orvex-app-rewind.log"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&timeShiftMinutes=0.5&appLog"
e2e_check "the short window is taken" e2e_wait_log "The time-shift store keeps 0.5 minutes of the stream" 60
e2e_check "the short store is written" e2e_wait_until 60 bash -c "ls '$store'/segment-*.ts >/dev/null 2>&1"
# Each segment file is seen within half a second of its first bytes; the store reaches back from
# the oldest file that is still there. Prints the longest reach and the most files at once.
watch_store() {
    python3 - "$store" 80 <<'PY'
import os, sys, time
folder, seconds = sys.argv[1], float(sys.argv[2])
first_seen, longest, most = {}, 0.0, 0
end = time.time() + seconds
while time.time() < end:
    now = time.time()
    names = [n for n in os.listdir(folder) if n.startswith("segment-")] if os.path.isdir(folder) else []
    for name in names:
        first_seen.setdefault(name, now)
    if names:
        longest = max(longest, now - first_seen[min(names)])
        most = max(most, len(names))
    time.sleep(0.5)
print("%.1f %d %d" % (longest, most, len(first_seen)))
PY
}
read -r reach most made < <(watch_store)
e2e_log "over 80 s: $made segments made, at most $most at once, reaching back $reach s at most"
e2e_check "the store reaches back no further than its 30 s window" python3 -c "import sys; sys.exit(0 if $reach <= 31 else 1)"
e2e_check "and almost as far" python3 -c "import sys; sys.exit(0 if $reach >= 22 else 1)"
e2e_check "old segments are dropped as new ones come" test "$made" -gt "$most"
e2e_close_orvex
e2e_check "the short store is gone after exit" test ! -e "$store"

# The sender goes away while the attendee watches behind live and comes back (another sender, its
# clock from 0): the viewer fails over, the store marks the gap, and the playback goes on after it.
cp "$ORVEX_LOG" "$E2E_WORK/orvex-app-window.log"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the viewer plays again" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
e2e_wait_window
WIN_ID=$(xdo search --onlyvisible --name '^Orvex$' | head -n1)
e2e_check "its clock reads" e2e_wait_until 60 read_lag
sleep 5
keys space
sleep 8
keys space
e2e_check "it plays from the store" e2e_wait_log "Playing the time-shift store from" 30
kill "$SENDER"
e2e_check "the silent sender fails over" e2e_wait_log_count "Creating passthrough pipeline" 2 30
send_clock
e2e_check "the playback reaches the gap and goes on after it" \
    e2e_wait_log "The time-shift store has a gap: the stream plays on after it" 60
e2e_video_area
e2e_check "the picture moves after the gap" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_check "the new sender's clock reads in it" e2e_wait_until 30 read_lag
e2e_check "and it is still behind live" bash -c "grep 'Time shift:' '$ORVEX_LOG' | tail -n 1 | grep -qv ' 0 s behind'"
keys End
e2e_check "End plays live after the gap" e2e_wait_log "The stream plays live again" 30
e2e_close_orvex
e2e_end
