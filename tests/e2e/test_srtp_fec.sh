#!/usr/bin/env bash
# An encrypted "fec" stream: each session's RTP and RTCP in SRTP under the key the key document
# gives its media section (video and audio apart); the picture plays, nothing fails authentication,
# and with the wrong audio key the stream is refused with its reason.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/srtplib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2

srtp_key_service 300
{
    srtp_document "239.1.1.1 5000 $SRTP_KEY1"
    cp "$E2E_WORK/keys.sdp" "$E2E_WORK/video.sdp"
    srtp_document "239.1.1.1 5002 $SRTP_KEY2"
    sed -n '/^m=/,$p' "$E2E_WORK/keys.sdp" | sed 's/m=video/m=audio/' >>"$E2E_WORK/video.sdp"
    mv "$E2E_WORK/video.sdp" "$E2E_WORK/keys.sdp"
}
srtp_send_fec 239.1.1.1 5000 "$SRTP_KEY1" "$SRTP_KEY2"

e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000&keyUrl=$SRTP_KEY_URL&appLog"
e2e_check "the key service gives both sessions' keys" e2e_wait_log 'gave keys for 2 stream(s)' 30
e2e_check "every socket has its decoder" e2e_wait_log 'Decrypting 239.1.1.1:5000 with 4 SRTP decoder(s)' 30
e2e_check "the picture is the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/play.png" 40
e2e_check "the picture moves" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_check "the audio stream reaches its branch" e2e_wait_log "pad_added_cb() - media type:  audio" 30
e2e_check "the statistics say it is encrypted, nothing failing authentication" \
    e2e_wait_log_matching 'Stream statistics: fec://239.1.1.1:5000 .*encrypted \(aes-128, key 1 of 1\), 0 packets failed authentication' 30
e2e_close_orvex

# The audio session under another key than the service's: refused, with the reason.
sed -i "s|$(srtp_base64 "$SRTP_KEY2")|$(srtp_base64 "$SRTP_KEY1")|" "$E2E_WORK/keys.sdp"
: >"$ORVEX_LOG"
export ORVEX_FEC_TIMEOUT=3
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000&keyUrl=$SRTP_KEY_URL&timeout=3&appLog"
e2e_check "a session with the wrong key is refused with its reason" e2e_wait_log \
    'Status line: "Cannot decrypt the stream from 239.1.1.1:5000: its key does not match the key service'"'"'s' 40
e2e_close_orvex

e2e_check "no key and no token in any file of the home folder" srtp_no_secret_in_home
e2e_end
