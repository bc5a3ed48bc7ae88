#!/usr/bin/env bash
# A Q&A page that floods its console: console.error with 1 MiB strings, 20 alike and one different
# every 10 ms. The log stays small, each page line is cut to 2 KiB with how much was cut, never
# above warning, and the repeats come back as summaries.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$E2E_WORK/pages"
cat >"$E2E_WORK/pages/flood.html" <<'HTML'
<html><body style="background: #ffffff"><script>
const big = "x".repeat(1024 * 1024);
let n = 0;
setInterval(() => {
  for (let i = 0; i < 20; i++) console.error("alike " + big);
  console.error("different " + n++ + " " + big);
}, 10);
</script></body></html>
HTML
e2e_http_server "$E2E_WORK/pages"
page="$E2E_HTTP_URL/flood.html"

e2e_send_ts 239.1.1.21 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.21:5004&qaUrl:on=$page&appLog"
e2e_check "the page's flood reaches the log" e2e_wait_log "alike xxxx" 90
e2e_check "repeats are summarised" e2e_wait_log_matching "Web page console line of $page: alike x+… \(1046534 bytes cut\) \(repeated [0-9 ]+ times\)" 30
sleep 15
e2e_check "the page still floods (the web engine runs)" e2e_web_engine_running
size=$(stat -c %s "$ORVEX_LOG")
e2e_check "the log stays small after 15 s of flood (got $size bytes, below 10 MB)" test "$size" -lt 10000000
longest=$(awk '{ if (length($0) > max) max = length($0) } END { print max + 0 }' "$ORVEX_LOG")
e2e_check "no line is longer than the 2 KiB text and its frame (longest $longest bytes)" test "$longest" -lt 3000
e2e_check "page lines say how much was cut" \
    e2e_wait_log_matching ":W\) alike x+… \(1046534 bytes cut\) \[$page" 5
above=$(grep -a -E ':(C|F)\) ' "$ORVEX_LOG" | grep -a -c -F "[$page" || true)
e2e_check "no page line above warning (got $above)" test "$above" = 0
e2e_check "the viewer still plays" kill -0 "$ORVEX_PID"
e2e_close_orvex
e2e_end
