#!/usr/bin/env bash
# Packet-trace mode with the real binary: datagrams counted and shown, invalid targets refused,
# the configuration's target preferred, floods survived.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
send() { python3 "$ORVEX_SOURCE_DIR/tests/e2e/send_datagrams.py" "$@"; }

e2e_start_orvex "orvex://open?trace=239.2.2.2:6000&appLog"
e2e_check "trace mode starts" e2e_wait_log 'Trace is:  "239.2.2.2:6000"' 30
e2e_wait_joined 239.2.2.2 30
# One at a time: each datagram is sent once the one before is shown.
for i in 1 2 3; do
    send 239.2.2.2 6000 1
    e2e_wait_log "Got packet #$i from: 127.0.0.1" 30
done
e2e_check "three datagrams are shown" e2e_wait_log "Got packet #3 from: 127.0.0.1" 0
packets=$(grep -F "Packet received" "$ORVEX_LOG" | grep -oE 'Got packet #[0-9]+ from: [0-9.]+' | tr '\n' '|')
e2e_check "the log shows packets #1 to #3 from 127.0.0.1 ($packets)" \
    test "$packets" = "Got packet #1 from: 127.0.0.1|Got packet #2 from: 127.0.0.1|Got packet #3 from: 127.0.0.1|"
e2e_check "no main window in trace mode" bash -c "! grep -q 'qrc:/main.qml' '$ORVEX_LOG'"

# A flood of datagrams of every size up to 64 KiB: what the socket cannot hold is lost (more of it
# the slower the viewer reads), the rest is counted, and the viewer keeps counting after it.
send 239.2.2.2 6000 3000 65507
e2e_check "the flood is counted" e2e_wait_log_count 'Packet received' 4 30
# sent_and_counted ADDRESS: sends one datagram from ADDRESS, and whether the viewer counts it within a second.
sent_and_counted() {
    send 239.2.2.2 6000 1 0 "$1"
    e2e_wait_log "from: $1" 1
}
e2e_check "a datagram after the flood is counted" e2e_wait_until 30 sent_and_counted 127.0.0.2
e2e_close_orvex

e2e_start_orvex "orvex://open?trace=239.0.0.1&appLog"
e2e_check "a target without a port is refused" e2e_wait_log "Invalid trace, needs to be trace=239.0.0.1:1234" 30
e2e_close_orvex

e2e_write_ini appLog "trace=239.3.3.3:6001"
e2e_start_orvex "orvex://open?trace=239.2.2.2:6000"
e2e_check "the configuration's target wins over the launch URL's" e2e_wait_log 'Trace is:  "239.3.3.3:6001"' 30
e2e_wait_joined 239.3.3.3 30
send 239.3.3.3 6001 1
e2e_check "the configured group is traced" e2e_wait_log "Got packet #1 from: 127.0.0.1" 30
e2e_close_orvex

e2e_end
