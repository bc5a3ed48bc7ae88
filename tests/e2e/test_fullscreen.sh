#!/usr/bin/env bash
# Full screen under a window manager (openbox, which honours the full-screen request): F11 makes the
# window cover the screen and the 16:9 picture fill the 16:9 screen; after 4 s without the mouse or
# the keyboard the toolbar is gone and the pointer hidden, a move of the mouse brings both back and
# the toolbar still works; Escape gives the window back its size; "f" toggles as F11 does.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start_window_manager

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
full_screen_drawn() {
    e2e_screenshot "$E2E_WORK/full.png" && e2e_shows_colour_bars "$E2E_WORK/full.png" 0 0 1600 900
}
e2e_check "the picture shows in full screen" e2e_wait_until 30 full_screen_drawn

# picture_extent FILE: "LEFT RIGHT TOP BOTTOM", the first and last columns of the screen's row 200
# and rows of its column 100 that are not black (the colour bars have no black there).
picture_extent() {
    convert "$1" -depth 8 rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
width, height = 1600, 900
def lit(x, y):
    return max(data[3 * (y * width + x):3 * (y * width + x) + 3]) > 24
row = [x for x in range(width) if lit(x, 200)]
column = [y for y in range(height) if lit(100, y)]
print(row[0], row[-1], column[0], column[-1]) if row and column else print("none")'
}
# toolbar_band FILE: the mean brightness of the screen's bottom band under the toolbar's middle,
# where the google toolbar is white and the picture's bottom row dark.
toolbar_band() { e2e_region_mean "$1" "200x30+1100+862"; }
toolbar_shown() { e2e_screenshot "$E2E_WORK/back.png" && awk "BEGIN { exit !($(toolbar_band "$E2E_WORK/back.png") > 0.9) }"; }
pointer_shown() { "$ORVEX_POINTER_SHOWN" >/dev/null; }

# The last key or move lies behind us: after 4 s the controls have gone (a loaded machine may draw
# the last frames of the fade late: the screenshot waits for a dark band, up to 10 s more).
toolbar_gone() { e2e_screenshot "$E2E_WORK/idle.png" && awk "BEGIN { exit !($(toolbar_band "$E2E_WORK/idle.png") < 0.6) }"; }
sleep 4
e2e_wait_until 10 toolbar_gone
read -r left right top bottom <<<"$(picture_extent "$E2E_WORK/idle.png")"
e2e_check "the 16:9 picture fills the 16:9 screen within 2 px (columns $left-$right, rows $top-$bottom)" \
    test "${left:-9}" -le 2 -a "${right:-0}" -ge 1597 -a "${top:-9}" -le 2 -a "${bottom:-0}" -ge 897
band=$(toolbar_band "$E2E_WORK/idle.png")
e2e_check "after 4 s idle the toolbar is gone from the screen (band brightness $band)" \
    awk "BEGIN { exit !($band < 0.6) }"
e2e_check "after 4 s idle the pointer is hidden ($("$ORVEX_POINTER_SHOWN"))" bash -c '! "$ORVEX_POINTER_SHOWN" >/dev/null'

xdo mousemove 800 450
e2e_check "a move of the mouse brings the google toolbar back along the screen's bottom" e2e_wait_until 10 toolbar_shown
e2e_check "and the pointer ($("$ORVEX_POINTER_SHOWN"))" e2e_wait_until 10 pointer_shown
# The mute button, at the toolbar's left end, still answers.
xdo mousemove 25 875 click 1
e2e_check "the toolbar's mute button works in full screen" e2e_wait_log "toggleMute()" 30

e2e_check "Escape gives the window back its size and place" press Escape "$windowed"
e2e_check "f makes the window cover the screen" press f "1600x900+0+0"
e2e_check "f again gives the window back" press f "$windowed"
e2e_close_orvex
e2e_end
