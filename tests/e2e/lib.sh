# Shared harness of the end-to-end tests: sourced by tests/e2e/test_*.sh.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_begin "$@"          # private network namespace, temporary HOME, Xvfb
#   e2e_send_ts 239.1.1.1 5004
#   e2e_start_orvex "orvex://launch?globalUrl=passthrough://239.1.1.1:5004&appLog"
#   e2e_wait_log "Set pipeline in VideoElement" 30
#   e2e_close_orvex         # asks the window to close, expects exit code 0
#   e2e_end
#
# All traffic stays on the loopback interface of a network namespace that the test makes itself.
#
# Tests wait for what they need to see (a log line, a window, a file, a joined group, a picture, a
# sound level) with the e2e_wait_* functions, whose deadlines are generous: they return as soon as
# the condition holds, so a loaded machine only makes them slower, never wrong. A fixed sleep is
# only right where time itself is the point (a picture compared a second later, clicks kept apart).
set -u

E2E_NAME=$(basename "$0" .sh)
# The file name the viewer gives its GStreamer registry in ~/.orvex.
E2E_GST_REGISTRY_NAME="orvex-registry-4.9.1- dfecf2b0 .bin"
E2E_FAILURES=0
E2E_CHECKS=0
E2E_PIDS=()
ORVEX_PID=""

E2E_LIB_DIR=$(dirname "${BASH_SOURCE[0]}")
source "$E2E_LIB_DIR/lib_screen.sh"
source "$E2E_LIB_DIR/lib_sound.sh"
source "$E2E_LIB_DIR/lib_senders.sh"

e2e_log() { echo "[$E2E_NAME] $*"; }

e2e_fail() {
    E2E_FAILURES=$((E2E_FAILURES + 1))
    E2E_CHECKS=$((E2E_CHECKS + 1))
    echo "not ok - $*"
}

e2e_pass() {
    E2E_CHECKS=$((E2E_CHECKS + 1))
    echo "ok - $*"
}

# e2e_check DESCRIPTION COMMAND...: passes when the command succeeds.
e2e_check() {
    local description=$1
    shift
    if "$@"; then e2e_pass "$description"; else e2e_fail "$description"; fi
}

_e2e_cleanup() {
    local pid
    if [ -n "$ORVEX_PID" ] && kill -0 "$ORVEX_PID" 2>/dev/null; then
        kill -KILL "$ORVEX_PID" 2>/dev/null
    fi
    for pid in "${E2E_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    e2e_wait_until 5 _e2e_all_ended "${E2E_PIDS[@]}"
    for pid in "${E2E_PIDS[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    # A sanitizer build's report is the reason a check failed; CI shows only this output.
    if [ "${E2E_FAILURES:-1}" -ne 0 ]; then
        {
            grep -h -A30 -E 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:' "$E2E_WORK"/*.stderr
            grep -h -A30 -E 'ERROR: AddressSanitizer' "$E2E_WORK"/sanitizer.*
        } 2>/dev/null | head -n 200
    fi
    if [ "${E2E_FAILURES:-1}" -eq 0 ] && [ -z "${ORVEX_E2E_KEEP:-}" ]; then
        rm -rf "$E2E_WORK"
    else
        echo "artifacts kept in $E2E_WORK"
    fi
}

# Re-runs the calling script inside a private network namespace, then makes loopback carry multicast.
e2e_private_network() {
    if [ -z "${ORVEX_E2E_IN_NETNS:-}" ]; then
        export ORVEX_E2E_IN_NETNS=1
        if [ "$(id -u)" -eq 0 ]; then
            exec unshare --net -- bash "$0" "$@"
        else
            exec unshare --net --map-root-user -- bash "$0" "$@"
        fi
    fi
    ip link set lo up
    ip link set lo multicast on
    ip route add 224.0.0.0/4 dev lo
}

# Xvfb listens only on the abstract socket of this network namespace and keeps no lock file. It
# does not reset when its last client leaves: a root window property (the accessibility bus's
# address) outlives the program that set it, as on a desktop whose window manager stays connected.
# e2e_xvfb DISPLAY: starts a server at DISPLAY and waits until it answers; its PID in E2E_XVFB_PID.
e2e_xvfb() {
    Xvfb "$1" -nolock -noreset -nolisten tcp -nolisten unix -screen 0 "${E2E_SCREEN:-1600x900x24}" \
        >"$E2E_WORK/xvfb$1.log" 2>&1 &
    E2E_XVFB_PID=$!
    E2E_PIDS+=($E2E_XVFB_PID)
    e2e_wait_until 60 _e2e_display_answers "$1" && return 0
    echo "Xvfb did not start"
    exit 2
}

_e2e_display_answers() {
    DISPLAY=$1 timeout 10 xdpyinfo >/dev/null 2>&1
}

# Each test's server has a display number of its own: Xvfb writes its compiled keymap to
# /var/lib/xkb/server-NUMBER.xkm, which servers of one number in other namespaces would overwrite.
e2e_start_xvfb() {
    local display=":$((100 + $$ % 30000))"
    e2e_xvfb "$display"
    export DISPLAY=$display
}

e2e_begin() {
    [ -n "${ORVEX_BIN:-}" ] || { echo "ORVEX_BIN is not set"; exit 2; }
    e2e_private_network "$@"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvex-e2e-$E2E_NAME.XXXXXX")
    trap _e2e_cleanup EXIT
    export HOME="$E2E_WORK/home"
    export XDG_RUNTIME_DIR="$E2E_WORK/run"
    # No session bus unless the test starts one (e2e_start_session_bus and the like): an address
    # where nothing listens, so that libdbus starts no bus of its own through the X display.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-session-bus"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # The registry that tests/CMakeLists.txt builds once per run: without it, the first start in
    # this new home folder would have GStreamer scan every plugin again.
    if [ -s "${ORVEX_E2E_GST_REGISTRY:-}" ]; then
        mkdir -p "$HOME/.orvex"
        cp "$ORVEX_E2E_GST_REGISTRY" "$HOME/.orvex/$E2E_GST_REGISTRY_NAME"
    fi
    cd "$E2E_WORK" || exit 2
    unset LOCALAPPDATA ORVEX_CONFIG_INI ORVEX_PIPELINE ORVEX_MULTICAST_INTERFACE XRDP_SESSION
    export QTWEBENGINE_DISABLE_SANDBOX=1
    export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
    export LIBGL_ALWAYS_SOFTWARE=1
    export ORVEX_LOG="$HOME/orvex-app.log"
    e2e_start_xvfb
    e2e_log "work folder $E2E_WORK, display $DISPLAY"
}

# Writes the configuration file in the home folder (one argument per line), writable by its owner
# only: the viewer ignores a configuration file that others may change.
e2e_write_ini() {
    printf '%s\n' "$@" >"$HOME/orvex.ini"
    chmod 600 "$HOME/orvex.ini"
}

# e2e_start_orvex ARGS...: starts the viewer in the background; the application log goes to $ORVEX_LOG.
# In the AddressSanitizer stage (ORVEX_E2E_LEAK_REPORTS set) a leak leaves the viewer's exit code
# alone and its report in $E2E_WORK/sanitizer.PID, which e2e_wait_exit judges; a memory error
# aborts the viewer.
e2e_start_orvex() {
    local sanitizer=()
    [ -z "${ORVEX_E2E_LEAK_REPORTS:-}" ] \
        || sanitizer=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:exitcode=0:abort_on_error=1:log_path=$E2E_WORK/sanitizer")
    "${sanitizer[@]}" "$ORVEX_BIN" "$@" >>"$E2E_WORK/orvex.stdout" 2>>"$E2E_WORK/orvex.stderr" &
    ORVEX_PID=$!
}

# e2e_wait_until SECONDS COMMAND...: runs the command every 0.2 s until it succeeds; fails when
# SECONDS pass first. The other e2e_wait_* functions are made of it.
e2e_wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# e2e_wait_log TEXT [SECONDS] [FILE]: waits until the log holds TEXT (fixed string).
e2e_wait_log() {
    e2e_wait_until "${2:-30}" grep -qF -- "$1" "${3:-$ORVEX_LOG}" 2>/dev/null
}

# e2e_wait_log_matching REGEX [SECONDS] [FILE]: waits until a line of the log matches REGEX.
e2e_wait_log_matching() {
    e2e_wait_until "${2:-30}" grep -qE -- "$1" "${3:-$ORVEX_LOG}" 2>/dev/null
}

# e2e_log_count TEXT [FILE]: how many lines of the log hold TEXT.
e2e_log_count() {
    grep -cF -- "$1" "${2:-$ORVEX_LOG}" 2>/dev/null || true
}

# e2e_wait_log_count TEXT COUNT [SECONDS] [FILE]: waits until at least COUNT lines of the log hold TEXT.
e2e_wait_log_count() {
    e2e_wait_until "${3:-30}" _e2e_log_count_reaches "$1" "$2" "${4:-$ORVEX_LOG}"
}

_e2e_log_count_reaches() {
    [ "$(e2e_log_count "$1" "$3")" -ge "$2" ]
}

# e2e_wait_file FILE [SECONDS]: waits until FILE exists and is not empty.
e2e_wait_file() {
    e2e_wait_until "${2:-30}" test -s "$1"
}

# e2e_wait_window [SECONDS]: waits until the window titled "Orvex" shows; sets WIN_X, WIN_Y, WIN_W,
# WIN_H (e2e_window_geometry). A sanitizer build on a busy machine may take long to show it.
e2e_wait_window() {
    e2e_wait_until "${1:-60}" e2e_window_geometry
}

# e2e_wait_joined GROUP [SECONDS]: waits until a socket in this network namespace has joined the
# multicast GROUP on the loopback interface: what is sent to it from then on is received.
e2e_wait_joined() {
    e2e_wait_until "${2:-30}" _e2e_joined "$1"
}

_e2e_joined() {
    ip maddr show dev lo | awk -v group="$1" '$1 == "inet" && $2 == group { joined = 1 } END { exit !joined }'
}

# e2e_wait_sender GROUP PORT [SECONDS]: waits until a datagram of a sender on GROUP:PORT is seen
# (each look listens for up to a second, and ends at the first datagram).
e2e_wait_sender() {
    e2e_wait_until "${3:-30}" _e2e_sender_heard "$1" "$2"
}

_e2e_sender_heard() {
    [ "$(python3 "$ORVEX_SOURCE_DIR/tests/e2e/measure_bitrate.py" "$1" "$2" 1 1 --heard)" = 1 ]
}

# Whether the process runs (a zombie has ended, though its parent has not collected it yet).
_e2e_running() {
    kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != Z ]
}

_e2e_all_ended() {
    local pid
    for pid in "$@"; do
        _e2e_running "$pid" && return 1
    done
    return 0
}

# e2e_wait_exit PID [SECONDS]: waits for a process started by this shell and sets E2E_EXIT_CODE to
# its exit code ("timeout" if it lingers, "leak" if it ended with 0 but leaked memory of its own).
# Not in a subshell: only the parent can collect the code.
e2e_wait_exit() {
    local pid=$1 seconds=${2:-20}
    local deadline=$((SECONDS + seconds))
    while _e2e_running "$pid"; do
        if [ $SECONDS -ge $deadline ]; then
            E2E_EXIT_CODE=timeout
            return
        fi
        sleep 0.1
    done
    wait "$pid" 2>/dev/null
    E2E_EXIT_CODE=$?
    if ! _e2e_leaks_let_through "$pid" && [ "$E2E_EXIT_CODE" = 0 ]; then
        E2E_EXIT_CODE=leak
    fi
}

# Whether the sanitizer report that the viewer PID left (see e2e_start_orvex), if any, holds only
# the leaks that Qt WebEngine's Chromium leaves at shutdown; prints what tests/sanitizers/leak_report.py
# says of it.
_e2e_leaks_let_through() {
    local report="$E2E_WORK/sanitizer.$1"
    [ -e "$report" ] || return 0
    python3 "$ORVEX_SOURCE_DIR/tests/sanitizers/leak_report.py" "$report" "$ORVEX_SOURCE_DIR" "$ORVEX_BIN"
}

# Asks the viewer's window (title "Orvex") to close and checks that the program ends with 0.
e2e_close_orvex() {
    # A window that is still being set up ignores the request: ask again, as a user would click again.
    local deadline=$((SECONDS + 60))
    while :; do
        "$ORVEX_XCLOSE" Orvex >/dev/null 2>&1
        e2e_wait_exit "$ORVEX_PID" 2
        [ "$E2E_EXIT_CODE" = timeout ] && [ $SECONDS -lt $deadline ] || break
    done
    if [ "$E2E_EXIT_CODE" = "0" ]; then e2e_pass "viewer exits with 0 after its window is closed"
    else e2e_fail "viewer exits with 0 after its window is closed (got $E2E_EXIT_CODE)"; fi
    ORVEX_PID=""
}

# e2e_copy_diagnostics: opens the statistics popup (the second click on the video area) and presses
# its "Copy diagnostics" button, the first row's first cell (popup at 100,100, padding 10, cell 110
# by 20). The window's place must be known (e2e_wait_window). A slow viewer (a sanitizer build) may
# miss a click: the presses are tried again until the log says the report was copied.
e2e_copy_diagnostics() {
    local click attempt copied
    copied=$(e2e_log_count "Diagnostics report copied to the clipboard:")
    for attempt in 1 2 3; do
        for click in 1 2; do
            xdotool mousemove $((WIN_X + 400)) $((WIN_Y + 400)) click 1
            sleep 1
        done
        xdotool mousemove $((WIN_X + 100 + 10 + 55)) $((WIN_Y + 100 + 10 + 10)) click 1
        e2e_wait_log_count "Diagnostics report copied to the clipboard:" $((copied + 1)) 5 && return 0
    done
    return 1
}
# e2e_rss_kib PID: the process's resident memory in KiB (VmRSS), 0 once it has ended.
e2e_rss_kib() {
    local kib
    kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
    echo "${kib:-0}"
}

# Ends the test: prints the closing line and exits non-zero on any failed check.
e2e_end() {
    if [ "$E2E_CHECKS" -eq 0 ]; then
        e2e_fail "the test made no check"
    fi
    echo "$((E2E_CHECKS - E2E_FAILURES)) passed, $E2E_FAILURES failed"
    [ "$E2E_FAILURES" -eq 0 ]
    exit $?
}

# A private accessibility bus as a desktop has it: a session bus of the test's own with
# at-spi-bus-launcher on it, which starts the accessibility bus and writes its address on the root
# window, and the registry that lists the applications for a screen reader. Qt's AT-SPI bridge on
# xcb reads the address from the root window when the program starts and registers the program with
# the registry once, so both must be there first. (Qt 5.15's other road, asking org.a11y.Bus on the
# session bus, with ScreenReaderEnabled or QT_LINUX_ACCESSIBILITY_ALWAYS_ON, turns the bridge on
# while the bus's address is still on its way: registering mostly comes first, fails with "Not
# connected to D-Bus server" and is not tried again.) Sets DBUS_SESSION_BUS_ADDRESS and
# AT_SPI_BUS_ADDRESS for the programs started after it.
e2e_start_accessibility_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher registry=/usr/libexec/at-spi2-registryd
    [ -x "$launcher" ] && [ -x "$registry" ] || { echo "at-spi2-core is not installed (scripts/deps.sh)"; exit 2; }
    mkdir -p "$E2E_WORK/dbus"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/dbus/session"
    dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
        >"$E2E_WORK/dbus-session.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_until 60 _e2e_session_bus_answers || { echo "the session bus did not start"; exit 2; }
    # The launcher reads no desktop settings: the accessibility bus starts at once.
    GSETTINGS_BACKEND=memory "$launcher" --launch-immediately >"$E2E_WORK/at-spi-bus-launcher.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_until 60 _e2e_accessibility_bus_published || { echo "the accessibility bus did not start"; exit 2; }
    export AT_SPI_BUS_ADDRESS
    "$registry" >"$E2E_WORK/at-spi2-registryd.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_until 60 _e2e_accessibility_registry_answers || { echo "the accessibility registry did not start"; exit 2; }
}

_e2e_session_bus_answers() {
    timeout 10 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetId >/dev/null 2>&1
}

# Whether the root window holds the accessibility bus's address; sets AT_SPI_BUS_ADDRESS to it.
_e2e_accessibility_bus_published() {
    AT_SPI_BUS_ADDRESS=$(timeout 10 xprop -root AT_SPI_BUS 2>/dev/null | sed -n 's/^AT_SPI_BUS(STRING) = "\(.*\)"$/\1/p')
    [ -n "$AT_SPI_BUS_ADDRESS" ]
}

_e2e_accessibility_registry_answers() {
    timeout 10 gdbus call --address "$AT_SPI_BUS_ADDRESS" --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner org.a11y.atspi.Registry \
        2>/dev/null | grep -q true
}

# e2e_within_percent VALUE REFERENCE PERCENT: whether VALUE lies within PERCENT of REFERENCE.
e2e_within_percent() {
    python3 -c "import sys; v, r, p = map(float, sys.argv[1:4]); sys.exit(0 if r > 0 and abs(v - r) <= r * p / 100 else 1)" \
        "$1" "$2" "$3"
}

# e2e_http_server FOLDER [PORT]: serves FOLDER over HTTP on 127.0.0.1 inside the test's namespace
# (web panels show only http and https pages) and waits until it answers; its base address in
# E2E_HTTP_URL.
e2e_http_server() {
    local port=${2:-8080}
    python3 -m http.server --bind 127.0.0.1 --directory "$1" "$port" >"$E2E_WORK/http-$port.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_HTTP_URL="http://127.0.0.1:$port"
    e2e_wait_until 60 _e2e_port_answers "$port" && return 0
    echo "the HTTP server did not start"
    exit 2
}

_e2e_port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
