#!/usr/bin/env bash
# "Copy diagnostics" in the statistics popup puts the report on the clipboard and in the log: the
# version, the endpoint with the cause of its silence, the interfaces and multicast routes, and
# nothing of the environment.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v xclip >/dev/null || { e2e_fail "xclip is installed (scripts/deps.sh)"; e2e_end; }
export ORVEX_PASSTHROUGH_TIMEOUT_MS=2000
# A value that must not leave the machine through the report.
export ORVEX_TEST_PRIVATE_VALUE=ruby-falcon-8812

e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_check "the silence is explained" \
    e2e_wait_log_matching "No signal from 239\.1\.1\.1:5004: joined on lo at [0-9:]{8}, no packet of this group has reached the interface" 30
e2e_wait_window
e2e_copy_diagnostics
e2e_check "the report is written to the log" e2e_wait_log "Diagnostics report copied to the clipboard:" 10

report=$(timeout 10 xclip -selection clipboard -o 2>/dev/null)
has() { grep -qF -- "$1" <<<"$report"; }
e2e_check "the clipboard holds the report" has "Orvex diagnostics"
e2e_check "the report names the version" has "Version: 4.9.1 dfecf2b0"
# Between two tries the endpoint waits with no pipeline: either state may be reported.
e2e_check "the report gives the endpoint and its cause" grep -qE \
    "1\. passthrough://239\.1\.1\.1:5004: (current, no picture yet|silent when last tried) \(joined on lo at [0-9:]{8}, no packet of this group has reached the interface\)" \
    <<<"$report"
e2e_check "the report says no picture plays" grep -qE "Playing: (no picture yet|nothing)" <<<"$report"
e2e_check "the report lists the interfaces with their groups" has "multicast groups:"
e2e_check "the report lists the multicast route" has "224.0.0.0/4 dev lo"
e2e_check "the report holds no environment value" bash -c "! grep -qF ruby-falcon-8812 <<<\"\$1\"" _ "$report"
e2e_check "nor the home folder" bash -c "! grep -qF \"\$HOME\" <<<\"\$1\"" _ "$report"

e2e_close_orvex
e2e_end
