#!/usr/bin/env bash
# The viewer's records in the systemd journal, through a journald of the test's own (a private
# mount namespace, tests/e2e/journallib.sh): a failover from a silent group with its cause, the
# fallback to an HTTP live stream and the return to multicast, the "Stream statistics" lines and
# the FEC stream's performance records, each with its MESSAGE_ID and ORVEX_ fields. The unicast
# URL carries a user, a password and a query, none of which reaches the journal. "journal=off"
# in the launch URL or the configuration file writes nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/journallib.sh"
journal_reexec "$@"
e2e_begin "$@"
journal_start || e2e_end
# What the statistics lines hold is checked here, not how often they come: one every 2 s.
export ORVEX_STATISTICS_LINE_SAMPLES=2
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

FAILOVER_ID=22d8cf46635b44f3b6c1f19da390d3e3
FALLBACK_ID=33e3c3f6491741e585d0767f9e85d42b
RETURN_ID=6efee4f686414606bb995dfd60ddf7eb
STATISTICS_ID=58a06f3d2d1b4a01a58146c089e5139e
PERFORMANCE_ID=2772ed6e234e41f3b21b967a6d41f6e8

hls="$E2E_WORK/hls"
mkdir -p "$hls"
gst-launch-1.0 -q hlssink2 name=hls location="$hls/seg%05d.ts" playlist-location="$hls/live.m3u8" \
        target-duration=1 max-files=20 playlist-length=5 \
    videotestsrc is-live=true ! video/x-raw,width=640,height=360,framerate=30/1 \
    ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=800 ! h264parse ! hls.video \
    >"$E2E_WORK/sender-hls.log" 2>&1 &
E2E_PIDS+=($!)
e2e_http_server "$hls" 8089
has_segments() { [ "$(grep -c '^seg' "$hls/live.m3u8" 2>/dev/null)" -ge 3 ]; }
e2e_check "the live playlist has its first segments" e2e_wait_until 60 has_segments

UNICAST="http://viewer:s3cret@127.0.0.1:8089/live.m3u8?token=t0ken"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&failoverUrl=$(printf %s "$UNICAST" | python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.stdin.read(), safe=""))')&webinar_id=town-hall-7&appLog"
e2e_check "the silent group fails over: an entry with its endpoint, position and cause" \
    journal_wait 60 1 'e["ORVEX_ENDPOINT"] == "passthrough://239.1.1.1:5004" and e["ORVEX_POSITION"] == "1"
        and e["ORVEX_CAUSE"] and e["ORVEX_KIND"] == "multicast" and e["PRIORITY"] == "4"
        and e["ORVEX_NEXT_POSITION"] == "2" and e["MESSAGE"].startswith("No signal from 239.1.1.1:5004")' \
    MESSAGE_ID=$FAILOVER_ID
e2e_check "the fallback to unicast: an entry, its URL without user, password or query" \
    journal_wait 30 1 'e["ORVEX_ENDPOINT"] == "http://127.0.0.1:8089/live.m3u8" and e["ORVEX_KIND"] == "unicast"
        and e["ORVEX_POSITION"] == "2" and "Fell back to unicast" in e["MESSAGE"]' MESSAGE_ID=$FALLBACK_ID
e2e_wait_log 'Listening for multicast on "239.1.1.1:5004"' 30
e2e_send_ts 239.1.1.1 5004
e2e_check "the return to multicast: an entry" \
    journal_wait 30 1 'e["ORVEX_ENDPOINT"] == "passthrough://239.1.1.1:5004" and "Multicast is back" in e["MESSAGE"]' \
    MESSAGE_ID=$RETURN_ID
e2e_check "a \"Stream statistics\" line: an entry with the bitrate and the packets" \
    journal_wait 60 1 'e["ORVEX_ENDPOINT"] == "passthrough://239.1.1.1:5004" and int(e["ORVEX_BITRATE"]) > 100000
        and int(e["ORVEX_PACKETS_RECEIVED"]) > 0 and "ORVEX_PACKETS_LOST" in e
        and e["MESSAGE"].startswith("Stream statistics: ")' MESSAGE_ID=$STATISTICS_ID
journal_entries >"$E2E_WORK/journal-run1.json"
entries=$(wc -l <"$E2E_WORK/journal-run1.json")
e2e_check "every entry ($entries) carries the identifier, the version and the webinar" test "$(journal_count \
    'e["SYSLOG_IDENTIFIER"] == "orvex" and e["ORVEX_VERSION"] == "4.9.1" and e["ORVEX_WEBINAR_ID"] == "town-hall-7"')" -eq "$entries"
e2e_check "no entry holds the user, the password or the query, nor the command line that had them" \
    bash -c '! grep -qE "s3cret|t0ken|viewer:" "$1"' _ "$E2E_WORK/journal-run1.json"
e2e_close_orvex

e2e_send_fec 239.1.1.2 5000
# What a record holds is the point here, not its minute (test_fec's): the first comes at the first tick.
ORVEX_RECORD_AT_FIRST_TICK=1 e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.2:5000&webinar_id=fec-run"
e2e_check "the FEC stream's performance record: an entry with its packets and FEC repairs" \
    journal_wait 120 1 'e["ORVEX_ENDPOINT"] == "fec://239.1.1.2:5000" and int(e["ORVEX_PACKETS_RECEIVED"]) > 0
        and "ORVEX_PACKETS_RECOVERED" in e and e["MESSAGE"].startswith("Performance record after ")
        and e["ORVEX_WEBINAR_ID"] == "fec-run"' MESSAGE_ID=$PERFORMANCE_ID
e2e_close_orvex

# journal=off: the same launch, from the URL and then from the configuration file.
off_run() {
    local name=$1 url=$2 before
    before=$(journal_entries | wc -l)
    e2e_start_orvex "$url"
    e2e_wait_log_count 'Stream statistics:' 1 60
    e2e_wait_log 'No signal from 239.1.1.9:5004' 30
    e2e_check "$name: the viewer writes its statistics and failovers to its log" \
        test "$(e2e_log_count 'Stream statistics:')" -ge 1
    e2e_check "$name: but no entry to the journal" test "$(journal_entries | wc -l)" -eq "$before"
    e2e_close_orvex
}
: >"$ORVEX_LOG"
off_run "journal=off in the URL" \
    "orvex://open?globalUrl=passthrough://239.1.1.9:5004&failoverUrl=passthrough://239.1.1.1:5004&appLog&journal=off"
: >"$ORVEX_LOG"
e2e_write_ini "journal=off" "appLog"
off_run "journal=off in the configuration file" \
    "orvex://open?globalUrl=passthrough://239.1.1.9:5004&failoverUrl=passthrough://239.1.1.1:5004"
rm -f "$HOME/orvex.ini"

e2e_end
