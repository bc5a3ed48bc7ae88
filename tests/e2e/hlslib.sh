# An HTTP live stream for the unicast tests, sourced after lib.sh:
#
#   source "$(dirname "$0")/hlslib.sh"
#   hls_send "$E2E_WORK/hls"      # blue field with a moving clock and audiotestsrc's sine
#   e2e_check "…" e2e_wait_until 60 hls_has_segments "$E2E_WORK/hls"

# hls_send FOLDER: hlssink2 writes the stream into FOLDER (live.m3u8 and one-second segments).
hls_send() {
    mkdir -p "$1"
    gst-launch-1.0 -q hlssink2 name=hls location="$1/seg%05d.ts" playlist-location="$1/live.m3u8" \
            target-duration=1 max-files=20 playlist-length=5 \
        videotestsrc is-live=true pattern=solid-color foreground-color=0xff2050c0 \
        ! video/x-raw,width=640,height=360,framerate=30/1 ! timeoverlay font-desc="Sans 36" \
        ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=800 ! h264parse ! hls.video \
        audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! hls.audio \
        >"$E2E_WORK/sender-hls.log" 2>&1 &
    E2E_PIDS+=($!)
}

# hls_has_segments FOLDER: whether the playlist names three segments at least.
hls_has_segments() {
    [ "$(grep -c '^seg' "$1/live.m3u8" 2>/dev/null)" -ge 3 ]
}
