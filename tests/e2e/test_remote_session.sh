#!/usr/bin/env bash
# A remote desktop session gets only the warning window, unless the configuration tolerates it.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_write_ini appLog
XRDP_SESSION=1 e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004"
e2e_check "the remote session is recognised" e2e_wait_log "Running in remote session:  true" 30
e2e_check "the refusal is logged" e2e_wait_log "Orvex Multicast App cannot run under remote sessions" 30
e2e_wait_window 60
e2e_check "only the 500x200 warning window shows (got ${WIN_W:-?}x${WIN_H:-?})" \
    test "$(timeout 10 xdotool search --onlyvisible --name . 2>/dev/null | wc -l) ${WIN_W:-}x${WIN_H:-}" = "1 500x200"
e2e_check "GStreamer is never initialised" bash -c "! grep -q 'Creating pipeline manager' '$ORVEX_LOG'"
e2e_screenshot "$E2E_WORK/remote.png"
e2e_close_orvex

e2e_write_ini appLog ignoreRemoteSessionDetection
XRDP_SESSION=1 e2e_start_orvex
e2e_check "with ignoreRemoteSessionDetection the main window starts" e2e_wait_log "Load root qml file from " 30
e2e_close_orvex

e2e_end
