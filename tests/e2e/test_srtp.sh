#!/usr/bin/env bash
# Encrypted passthrough streams with keys from the event's key service (HTTPS, a test CA): the
# stream plays decrypted; a stream with the wrong key, and plain packets to a listed endpoint, are
# refused with their reason and failed over; a stream joined after its sequence numbers wrapped
# is decrypted; a key service that cannot be reached is the cause on the status line; and no key or token reaches any file of the home folder.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/srtplib.sh"
e2e_begin "$@"
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
command -v xclip >/dev/null || { e2e_fail "xclip is installed (scripts/deps.sh)"; e2e_end; }
export ORVEX_PASSTHROUGH_TIMEOUT_MS=3000

srtp_key_service 300
srtp_document "239.1.1.1 5004 $SRTP_KEY1" "239.1.1.2 5004 $SRTP_KEY2" "239.1.1.3 5004 $SRTP_KEY1"
# Its sequence numbers wrap within two seconds: the viewer joins a stream whose rollover counter is 1.
srtp_send_ts 239.1.1.1 5004 "$SRTP_KEY1" 65000
srtp_send_ts 239.1.1.2 5004 "$SRTP_KEY1"   # not the key the service gives for it
e2e_send_ts 239.1.1.3 5004                  # in the clear, though the service lists it

# The plain stream first, then the one with the wrong key, then the good one.
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.3:5004&failoverUrl=passthrough://239.1.1.2:5004&failoverUrl=passthrough://239.1.1.1:5004&keyUrl=$SRTP_KEY_URL&appLog"
e2e_check "the key service is asked" e2e_wait_log 'gave keys for 3 stream(s)' 30
e2e_check "the plain stream is refused with its reason" e2e_wait_log \
    'Status line: "Cannot decrypt the stream from 239.1.1.3:5004: its packets arrive unencrypted, but the key service lists it as encrypted' 30
e2e_check "the stream with the wrong key is refused with its reason" e2e_wait_log \
    'Status line: "Cannot decrypt the stream from 239.1.1.2:5004: its key does not match the key service'"'"'s' 30
e2e_check "its packets are counted as failing authentication" e2e_wait_log_matching 'SRTP: [0-9]+ packets of 239.1.1.2:5004 failed authentication' 30
e2e_check "the encrypted stream plays: the sender's colour bars" e2e_wait_colour_bars "$E2E_WORK/play.png" 40
e2e_check "the picture moves" e2e_wait_picture_moves "$VIDEO_GEOMETRY" 30
e2e_check "joined late, it was decrypted with the sender's rollover counter" \
    e2e_wait_log 'The stream of 239.1.1.1:5004 on port 5004 is decrypted with rollover counter 1' 1
e2e_check "the statistics say how it is encrypted" \
    e2e_wait_log_matching 'Stream statistics: passthrough://239.1.1.1:5004 .*encrypted \(aes-128, key 1 of 1\), [0-9]+ packets failed authentication' 30
e2e_check "the log names the key service without its query" e2e_wait_log 'Key service: https://127.0.0.1:8443/…/42' 1

e2e_copy_diagnostics
e2e_check "the diagnostics report is copied" e2e_wait_log "Diagnostics report copied to the clipboard:" 10
report=$(timeout 10 xclip -selection clipboard -o 2>/dev/null)
e2e_check "the report says which endpoints are encrypted" grep -qE \
    '3\. passthrough://239\.1\.1\.1:5004: playing, encrypted' <<<"$report"
e2e_check "and when the key document was last fetched" grep -qE \
    'Key service: https://127\.0\.0\.1:8443/…/42, key document last fetched 20[0-9-]+T' <<<"$report"
e2e_check "the clipboard holds no key and no token" bash -c \
    "! grep -qF -e '$SRTP_TOKEN' -e '$(srtp_base64 "$SRTP_KEY1")' -e '$(srtp_base64 "$SRTP_KEY2")' <<<\"\$1\"" _ "$report"
# A second start hands its launch, token and all, to the running viewer: both log it without the token.
timeout 30 "$ORVEX_BIN" "orvex://open?globalUrl=passthrough://239.1.1.1:5004&keyUrl=$SRTP_KEY_URL&appLog" \
    >>"$E2E_WORK/second.stdout" 2>&1
e2e_check "the running viewer takes the second start's launch" e2e_wait_log 'Message received: ' 30
e2e_close_orvex

# The key service cannot be reached at start: the cause is on the status line, nothing plays.
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&keyUrl=https://127.0.0.1:8444/event/42?token=$SRTP_TOKEN&appLog"
e2e_check "the unreachable service is written to the log" \
    e2e_wait_log_matching 'Key service https://127.0.0.1:8444/…/42 cannot be reached: .*Connection refused' 30
e2e_check "the status line gives the cause" e2e_wait_log_matching \
    'Status line: "Cannot decrypt the stream from 239.1.1.1:5004: the key service 127.0.0.1 cannot be reached: .*Connection refused' 30
e2e_check "no picture of the encrypted stream shows" bash -c "! grep -q 'shows a picture' '$ORVEX_LOG'"
e2e_close_orvex

# A plain http key service on another host is refused outright.
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&keyUrl=http://keys.example.org/event/42?token=$SRTP_TOKEN&appLog"
e2e_check "a plain http key service is refused" e2e_wait_log 'Key service http://keys.example.org/…/42 refused: its URL is plain http' 30
e2e_check "and nothing plays in the clear instead" e2e_wait_log_matching \
    'Status line: "Cannot decrypt the stream from 239.1.1.1:5004: the key service keys.example.org cannot be reached: its URL is plain http' 30
e2e_close_orvex

e2e_check "no key and no token in any file of the home folder" srtp_no_secret_in_home
e2e_end
