#!/usr/bin/env bash
# The desktop matches the viewer's window to its desktop entry and icon: on X11 by WM_CLASS, which
# the entry names as StartupWMClass; on Wayland by the app id org.orvex.Orvex. Under a headless
# weston (Debian's, pixman renderer, desktop shell) the viewer plays, and weston's own screenshot
# shows the sender's picture in the window.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

APP_ID=org.orvex.Orvex
URL="orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_send_ts 239.1.1.1 5004

# X11 (the harness's Xvfb).
startup_class=$(sed -n 's/^StartupWMClass=//p' "$ORVEX_SOURCE_DIR/packaging/$APP_ID.desktop.in")
e2e_start_orvex "$URL"
e2e_check "X11: the window shows" e2e_wait_window
window=$(timeout 10 xdotool search --onlyvisible --name '^Orvex$' | head -n1)
wm_class=$(timeout 10 xprop -id "$window" WM_CLASS)
e2e_check "X11: WM_CLASS is the entry's StartupWMClass '$startup_class' ($wm_class)" \
    test "$wm_class" = "WM_CLASS(STRING) = \"$startup_class\", \"$startup_class\""
e2e_close_orvex
mv "$ORVEX_LOG" "$E2E_WORK/x11.log"

# Wayland: a compositor of the test's own on a socket in its private XDG_RUNTIME_DIR; --debug lets
# weston-screenshooter take pictures. Its kiosk shell shows nothing with the headless back end, the
# desktop shell does. An output no larger than the window, without the shell's panel, puts the
# window's top left corner at the output's. The viewer gets no X display at all.
printf '[shell]\npanel-position=none\nbackground-color=0xff000000\n' >"$E2E_WORK/weston.ini"
weston --backend=headless-backend.so --use-pixman --shell=desktop-shell.so --width=1280 --height=720 \
    --config="$E2E_WORK/weston.ini" --socket=orvex-test --idle-time=0 --debug --log="$E2E_WORK/weston.log" \
    >"$E2E_WORK/weston.stdout" 2>&1 &
E2E_PIDS+=($!)
export WAYLAND_DISPLAY=orvex-test
compositor_answers() {
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && grep -q "Loading module.*desktop-shell" "$E2E_WORK/weston.log"
}
e2e_wait_until 60 compositor_answers || { e2e_fail "weston starts (see weston.log)"; e2e_end; }

# WAYLAND_DEBUG writes the viewer's requests to the compositor into its standard error.
unset DISPLAY
export QT_QPA_PLATFORM=wayland
WAYLAND_DEBUG=client e2e_start_orvex "$URL"
e2e_check "Wayland: the pipeline plays" e2e_wait_log "busCallback(): got STATE_CHANGED  PAUSED - PLAYING" 60
e2e_check "Wayland: the viewer's window is a Wayland toplevel" \
    grep -qE 'xdg_surface@[0-9]+\.get_toplevel' "$E2E_WORK/orvex.stderr"
e2e_check "Wayland: the window's app id is $APP_ID" \
    grep -qE "xdg_toplevel@[0-9]+\.set_app_id\(\"$APP_ID\"\)" "$E2E_WORK/orvex.stderr"
# The window's size as the viewer tells it to the compositor.
geometry=$(sed -n 's/.*xdg_surface@[0-9]*\.set_window_geometry(0, 0, \([0-9]*\), \([0-9]*\)).*/\1 \2/p' \
    "$E2E_WORK/orvex.stderr" | tail -n1)
read -r WIDTH HEIGHT <<<"${geometry:-0 51}"
e2e_check "Wayland: the window tells its size (${WIDTH}x$HEIGHT)" test "$WIDTH" -gt 0

# weston-screenshooter writes wayland-screenshot-<time>.png into its current folder.
mkdir -p "$E2E_WORK/weston-shots"
weston_shows_colour_bars() {
    local shot
    rm -f "$E2E_WORK"/weston-shots/*.png
    (cd "$E2E_WORK/weston-shots" && timeout 20 weston-screenshooter >/dev/null 2>&1)
    shot=$(ls "$E2E_WORK"/weston-shots/*.png 2>/dev/null | head -n1)
    [ -n "$shot" ] && cp "$shot" "$E2E_WORK/wayland.png" \
        && e2e_shows_colour_bars "$E2E_WORK/wayland.png" 0 0 "$WIDTH" $((HEIGHT - 51))
}
e2e_check "Wayland: weston's screenshot shows the sender's colour bars in the window" \
    e2e_wait_until 60 weston_shows_colour_bars

# No window manager to ask for the window's close: the termination request ends it cleanly.
kill -TERM "$ORVEX_PID"
e2e_wait_exit "$ORVEX_PID" 30
e2e_check "Wayland: the viewer exits with 0 when asked to terminate (got $E2E_EXIT_CODE)" test "$E2E_EXIT_CODE" = 0
ORVEX_PID=""
e2e_end
