#!/usr/bin/env bash
# The jitter buffers' latency: fixed by the launch key latency=MS, it reaches the pipeline (log
# line), the statistics (log and the window's statistics card) and the picture plays; left to the
# viewer, a fec endpoint starts at FEC's window and a passthrough one at the floor.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

card_says() { grep -qE -- "$1" <<<"$(e2e_statistics_card_text)"; }

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&latency=700&appLog"
e2e_check "the fixed latency reaches the pipeline" e2e_wait_log "Latency 700 ms (fixed by the launch)" 30
e2e_check "the stream plays" e2e_wait_log "shows a picture" 60
e2e_check "the statistics say the latency" e2e_wait_log_matching 'Stream statistics: .*latency 700 ms' 30
e2e_check "the jitter does not move a fixed latency" bash -c "! grep -a 'Latency [0-9]* ms (measured' '$ORVEX_LOG'"
e2e_wait_window
for click in 1 2; do
    timeout 10 xdotool mousemove $((WIN_X + 400)) $((WIN_Y + 400)) click 1
    sleep 0.5
done
e2e_check "the statistics card says Latency 700 ms" e2e_wait_until 20 card_says "latency 700 ms"
e2e_close_orvex

: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&latency=fast&appLog"
e2e_check "a latency that is no number is refused" e2e_wait_log "Bad latency parameter:" 30
e2e_check "and the floor is taken" e2e_wait_log "Latency 40 ms (until the jitter is measured)" 30
e2e_check "the stream plays at the floor" e2e_wait_log "shows a picture" 60
e2e_close_orvex

e2e_send_fec 239.1.1.2 5000 0.05
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.2:5000&appLog"
e2e_check "fec starts at FEC's window" e2e_wait_log "Latency 50 ms (until the jitter is measured)" 30
e2e_check "fec plays" e2e_wait_log "shows a picture" 60
e2e_check "FEC recovers lost packets within its window" \
    e2e_wait_log_matching 'Stream statistics: .* [1-9][0-9]* recovered by FEC.*latency [0-9]+ ms' 40
e2e_close_orvex
e2e_end
