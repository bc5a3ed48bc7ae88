#!/usr/bin/env bash
# The fleet benchmark's short run (bench/fleet_bench.sh, N = 10, checks of 5 s): ten desktops on a
# snooping bridge all ready, the central journal holding each one's check entry, and the two
# broken desktops of the second round not ready. Which cause each names is the benchmark's report
# (docs/benchmarks.md), not checked here.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
bench="$ORVEX_SOURCE_DIR/bench/fleet_bench.sh"
bash "$bench" "$(dirname "$ORVEX_BIN")" 10 5 >"$E2E_WORK/fleet.txt" 2>&1
status=$?
cat "$E2E_WORK/fleet.txt"
e2e_check "the benchmark runs to its end" test "$status" = 0
e2e_check "every healthy desktop is ready" grep -q '^healthy: N=10, desktops ready 10 of 10 (exit statuses {0: 10})' "$E2E_WORK/fleet.txt"
e2e_check "the central journal holds one check entry per desktop, each from its own host" \
    grep -q '^central journal: 10 check entries from 10 desktops of 10 journaled, 10 ready' "$E2E_WORK/fleet.txt"
e2e_check "the two broken desktops are not ready" \
    grep -q '^broken: N=10, desktops ready 8 of 10 (exit statuses {0: 8, 2: 2})' "$E2E_WORK/fleet.txt"
e2e_end
