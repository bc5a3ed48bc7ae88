#!/usr/bin/env bash
# Full screen under a window manager (openbox, which honours the full-screen request): F11 makes the
# window cover the screen, with black bars beside the picture and the toolbar at the bottom still
# working; Escape gives the window back its size; "f" toggles as F11 does.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v openbox >/dev/null || { e2e_fail "openbox is installed (scripts/deps.sh)"; e2e_end; }
openbox >"$E2E_WORK/openbox.log" 2>&1 &
E2E_PIDS+=($!)

xdo() { timeout 10 xdotool "$@"; }

# Geometry of the viewer's visible window, as "WxH+X+Y".
geometry() {
    local id
    id=$(xdo search --onlyvisible --name '^Orvex$' 2>/dev/null | head -n1)
    [ -n "$id" ] || return 1
    WIN_ID=$id
    eval "$(xdo getwindowgeometry --shell "$id" | sed -n 's/^X=/WIN_X=/p; s/^Y=/WIN_Y=/p; s/^WIDTH=/WIN_W=/p; s/^HEIGHT=/WIN_H=/p')"
    echo "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}"
}

geometry_is() { [ "$(geometry)" = "$1" ]; }

# press KEY EXPECTED: presses the key in the viewer's window and waits for the geometry.
press() {
    local key=$1 expected=$2
    xdo windowactivate --sync "$WIN_ID" >/dev/null 2>&1
    xdo key "$key"
    e2e_wait_until 30 geometry_is "$expected" && return 0
    e2e_log "after $key the window is $(geometry), not $expected"
    return 1
}

e2e_send_ts 239.1.1.1 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&skin=google&appLog"
window_shown() { geometry >/dev/null; }
# A sanitizer build on a busy machine may take more than 20 s to show its window.
e2e_check "the main window opens" e2e_wait_until 60 window_shown
e2e_wait_log "Set pipeline in VideoElement" 30 >/dev/null
# The window has found its place once it shows the picture.
e2e_wait_colour_bars "$E2E_WORK/windowed.png" 30
windowed=$(geometry)
e2e_log "windowed: $windowed"
xdo mousemove $((WIN_X + 400)) $((WIN_Y + 300))

e2e_check "F11 makes the window cover the 1600x900 screen" press F11 "1600x900+0+0"
# A 16:9 picture in a 1600x849 video area leaves bars at the left and right.
full_screen_drawn() {
    e2e_screenshot "$E2E_WORK/full.png" && e2e_shows_colour_bars "$E2E_WORK/full.png" 45 0 1509 849
}
e2e_wait_until 30 full_screen_drawn
e2e_check "the bar left of the picture is black" test "$(e2e_pixel_colour "$E2E_WORK/full.png" 10 400)" = "#000000"
e2e_check "the picture shows in full screen" e2e_shows_colour_bars "$E2E_WORK/full.png" 45 0 1509 849
e2e_check "the google toolbar lies along the screen's bottom" \
    test "$(e2e_pixel_colour "$E2E_WORK/full.png" 1200 890 | tr 'A-F' 'a-f')" = "#ffffff"
# The mute button, at the toolbar's left end, still answers.
xdo mousemove 25 875 click 1
e2e_check "the toolbar's mute button works in full screen" e2e_wait_log "toggleMute()" 30

e2e_check "Escape gives the window back its size and place" press Escape "$windowed"
e2e_check "f makes the window cover the screen" press f "1600x900+0+0"
e2e_check "f again gives the window back" press f "$windowed"
e2e_close_orvex
e2e_end
