#!/usr/bin/env bash
# Failover between endpoints, the failure limit with its user-action page, and the test pattern.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000

# E1 is silent, E2 sends: after E1's timeout the viewer moves on and shows E2's picture.
e2e_send_ts 239.1.1.3 5006
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.2:5004&failoverUrl=passthrough://239.1.1.3:5006&appLog"
e2e_check "the environment's passthrough timeout is used" \
    e2e_wait_log 'Using environment passthrough timeout (in nanoseconds):  "2000000000"' 30
e2e_check "the silent source times out" e2e_wait_log 'busCallback() - element  udpvideo  timed out. Try failover...' 30
e2e_check "the viewer fails over to the second endpoint" e2e_wait_log 'Creating passthrough pipeline' 30
e2e_check "the second endpoint's picture appears" e2e_wait_colour_bars "$E2E_WORK/failover.png" 30
e2e_close_orvex

# Three silent endpoints and a limit of two failovers: the third timeout opens the user-action page once.
page="$E2E_WORK/help.html"
echo '<html><body style="background:#00ff00">Please call support</body></html>' >"$page"
e2e_http_server "$E2E_WORK"
: >"$ORVEX_LOG"
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.4:5004&failoverUrl=passthrough://239.1.1.5:5004&failoverUrl=passthrough://239.1.1.6:5004&maximumFailureCount=2&failureMessageUrl=$E2E_HTTP_URL/help.html&appLog"
e2e_check "the limit is reached after two failovers" e2e_wait_log "Got limit of failures, notifying user" 40
e2e_check "the Q&A panel is asked to open the user-action page" \
    e2e_wait_log "Failure max tolerance reached, opening user action URL: " 30
e2e_check "every later timeout notifies again" e2e_wait_log_count 'Got limit of failures, notifying user' 2 30
e2e_check "the page opens only once" \
    test "$(e2e_log_count 'Failure max tolerance reached, opening user action URL: ')" = 1
e2e_check "the third endpoint stays in place" \
    bash -c "[ \$(grep -c 'Creating passthrough pipeline' '$ORVEX_LOG') -eq 3 ]"
e2e_check "the window opens its Q&A panel" e2e_wait_log "Final state for qa webview open" 30
e2e_close_orvex

# No stream and the test pattern configured: the snow pattern plays.
e2e_write_ini appLog useTestPattern
: >"$ORVEX_LOG"
e2e_start_orvex
e2e_check "the test pattern is built" e2e_wait_log "Set pipeline in VideoElement" 30
# snowy: whether the grey levels of the video area deviate widely; the figure in $deviation.
deviation=0
snowy() { python3 -c "import sys; sys.exit(0 if float('${deviation:-0}') > 0.15 else 1)"; }
shot_snowy() {
    e2e_video_area && e2e_screenshot "$E2E_WORK/snow1.png" || return 1
    deviation=$(e2e_region_stddev "$E2E_WORK/snow1.png" "$VIDEO_GEOMETRY")
    snowy
}
e2e_wait_until 30 shot_snowy
e2e_check "the video area shows snow (grey-level deviation $deviation)" snowy
e2e_check "the snow moves" e2e_picture_moves "$VIDEO_GEOMETRY"
e2e_close_orvex

e2e_end
