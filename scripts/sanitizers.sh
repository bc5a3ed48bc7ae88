#!/usr/bin/env bash
# Builds Orvex with sanitizers and runs the tests that matter for them:
#   scripts/sanitizers.sh address   AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/:
#                                   the unit tests and the end-to-end tests
#   scripts/sanitizers.sh thread    ThreadSanitizer in build-tsan/: the threaded unit tests
# Any report fails the test that provoked it. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:?usage: sanitizers.sh address|thread [CTEST ARGS...]}
shift
bash scripts/deps.sh
jobs=$(( $(nproc) > 3 ? $(nproc) / 2 : 1 ))
suppressions=$PWD/tests/sanitizers

case $kind in
address)
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_SANITIZE=address,undefined >/dev/null
    cmake --build build-asan -j"$(nproc)"
    # Leaks: every block still allocated at exit that nothing reaches fails the process, unless
    # the function that allocated it is one of tests/sanitizers/lsan.supp's third-party
    # functions (unit_planted_leak checks that a leaked program object is still reported). The
    # frame-pointer unwinder stops at the first library built without frame pointers, so full
    # allocation stacks are recorded (fast_unwind_on_malloc=0), which makes the stage slower.
    # With them, Mesa's llvmpipe may not run in the process: it registers unwind tables for the
    # code it compiles, and libgcc's unwinder then allocates under its own lock, where the
    # sanitizer unwinds again and waits on that lock for ever. Mesa's softpipe compiles nothing.
    # GCC 12's runtime takes some dynamic TLS blocks for old glibc ones and reads a bogus range
    # from them; the exit-time leak scan then crashes (the web engine loads many modules with
    # dynamic TLS). intercept_tls_get_addr=0 stops it tracking those blocks.
    # A suppression matches a function only within the recorded stack: 64 frames reach Qt
    # Multimedia's player under the bounded HTTP source, souphttpsrc and playbin.
    export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=0:intercept_tls_get_addr=0:fast_unwind_on_malloc=0:malloc_context_size=64"
    export GALLIUM_DRIVER=softpipe
    export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
    # Qt WebEngine's Chromium leaves a few blocks at shutdown in functions that carry no name here,
    # which no suppression can name: the viewers of the end-to-end tests keep their leak report,
    # and tests/sanitizers/leak_report.py lets through only those blocks (tests/e2e/lib.sh).
    export ORVEX_E2E_LEAK_REPORTS=1
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    cd build-asan
    # The package test checks the release build's package, not the program's memory.
    # The launch burst measures how quickly launches are read, which a sanitizer build cannot show.
    # The Wayland test runs under weston, whose client library Qt's Wayland platform keeps to the
    # end of the process; in this build the window also comes up too late for its checks.
    ctest --output-on-failure --timeout 900 -j"$jobs" -L 'unit|e2e' \
        -E 'e2e_test_package|e2e_test_launch_burst|e2e_test_wayland' "$@"
    ;;
thread)
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_SANITIZE=thread >/dev/null
    mapfile -t targets < <(sed -n 's/^set(ORVEX_THREADED_UNIT_TESTS \(.*\))$/\1/p' tests/CMakeLists.txt | tr ' ' '\n')
    cmake --build build-tsan -j"$(nproc)" --target "${targets[@]}"
    # Qt, GLib and GStreamer are not instrumented and lock with futexes the sanitizer cannot see:
    # their own allocations and copies would read as races, so only calls from instrumented code
    # (the program and the tests) are checked. The program's shared state uses std::mutex and
    # std::atomic, which it sees.
    export TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"
    cd build-tsan
    ctest --output-on-failure --timeout 900 -j"$jobs" -L threaded "$@"
    ;;
*)
    echo "unknown sanitizer build: $kind" >&2
    exit 2
    ;;
esac
