#!/usr/bin/env bash
# The main window of the real binary, judged by screenshots: the toolbar colour of every skin, the
# Q&A panel's width, the logo strip's height, the picture in the video area with black bars around
# it, and the statistics popup read back with OCR for a passthrough and a lossy FEC stream.
# ORVEX_E2E_SHOTS=DIR keeps a copy of the screenshots of every skin in DIR.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

command -v tesseract >/dev/null || { e2e_fail "tesseract is installed (scripts/deps.sh)"; e2e_end; }

SHOTS="$E2E_WORK/shots"
mkdir -p "$SHOTS"
QA_COLOUR="#3366cc"     # background of the Q&A test page: in none of the test pattern's bars
HEADER_COLOUR="#ff8800" # logo strip

# Q&A page filled with one colour, and one that names the renderer of its WebGL context (the web
# engine's GPU process, or its software fallback); served inside the namespace.
mkdir -p "$E2E_WORK/web"
cat >"$E2E_WORK/web/qa.html" <<EOF
<!DOCTYPE html>
<html><body style="background: $QA_COLOUR; margin: 0"></body></html>
EOF
cat >"$E2E_WORK/web/gpu.html" <<'EOF'
<!DOCTYPE html>
<html><body style="background: #ffffff; font: 24px sans-serif"><p id="r">no webgl</p><script>
var gl = document.createElement("canvas").getContext("webgl");
var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
if (gl) document.getElementById("r").textContent = "renderer " + gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
</script></body></html>
EOF
e2e_http_server "$E2E_WORK/web"

# X clients are bounded in time: a stuck X server fails the checks instead of stalling the test.
xdo() { timeout 10 xdotool "$@"; }

no_web_engine_running() { ! e2e_web_engine_running; }

shoot() {
    rm -f "$SHOTS/$1.png"
    timeout 20 import -window root "$SHOTS/$1.png" 2>/dev/null || e2e_log "screenshot $1 failed" >&2
    echo "$SHOTS/$1.png"
}

# Colour (lower-case #rrggbb) of a pixel given in window coordinates.
pixel() {
    e2e_pixel_colour "$1" $((WIN_X + $2)) $((WIN_Y + $3)) | tr 'A-F' 'a-f'
}

# colour_run FILE X Y DX DY COLOUR: how many pixels, starting at window point X,Y and stepping by
# DX,DY, have the colour (within a small tolerance) before another colour or the window's edge.
colour_run() {
    local file=$1 x=$2 y=$3 dx=$4 dy=$5 colour=$6 geometry
    if [ "$dy" = 0 ]; then
        geometry="${WIN_W}x1+$WIN_X+$((WIN_Y + y))"
    else
        geometry="1x${WIN_H}+$((WIN_X + x))+$WIN_Y"
    fi
    convert "$file" -crop "$geometry" +repage -depth 8 rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
x, y, dx, dy, colour = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
want = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
pixels = [data[i:i + 3] for i in range(0, len(data), 3)]
pos = x if dy == 0 else y
step = dx if dy == 0 else dy
count = 0
while 0 <= pos < len(pixels) and all(abs(a - b) <= 8 for a, b in zip(pixels[pos], want)):
    count += 1
    pos += step
print(count)' "$x" "$y" "$dx" "$dy" "$colour"
}

# A toolbar point away from every button: between the centre group and the quit button.
toolbar_colour() {
    pixel "$1" $((WIN_W * 3 / 4)) $((WIN_H - 10))
}

# The test pattern has bars of many brightnesses; an empty or black video area is flat.
video_painted() {
    local deviation
    deviation=$(convert "$1" -crop "$((WIN_W - 400))x300+$((WIN_X + 40))+$((WIN_Y + 200))" +repage \
        -colorspace Gray -format '%[fx:standard_deviation]' info:)
    python3 -c "import sys; sys.exit(0 if $deviation > 0.1 else 1)"
}

# Text of the statistics card (window 100,100, 380 wide, as high as its rows: light on dark glass),
# lower-cased, line by line.
popup_text() {
    convert "$1" -crop "380x640+$((WIN_X + 100))+$((WIN_Y + 100))" +repage -colorspace Gray -negate -resize 300% \
        "$E2E_WORK/popup.png"
    OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/popup.png" - --psm 6 2>/dev/null | tr 'A-Z' 'a-z'
}

# Two clicks on the video area are kept apart by more than the double-click interval.
click_video() {
    xdo mousemove $((WIN_X + 400)) $((WIN_Y + 400))
    sleep 0.2
    xdo click 1
    sleep 0.5
}

close_popup() {
    # The card's Close button: at the right end of its first row (card 380 wide, padding 14).
    xdo mousemove $((WIN_X + 100 + 380 - 14 - 25)) $((WIN_Y + 100 + 14 + 16)) click 1
}

# until_shot NAME SECONDS COMMAND...: screenshots until the command, given the file, succeeds.
until_shot() {
    local name=$1 seconds=$2 file
    shift 2
    local deadline=$((SECONDS + seconds))
    while :; do
        file=$(shoot "$name")
        "$@" "$file" && return 0
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.3
    done
}

toolbar_is() { [ "$(toolbar_colour "$2")" = "$1" ]; }

# slider_contrast FILE: the WCAG contrast against the toolbar of the volume slider's filled part,
# its thumb (the slider stands at 50) and the rest of its track, read along the track's middle row
# (slider 120 px wide 8 px right of the 51 px mute button, which stands 12 px from the window's
# left; track 80 px long between the slider's 20 px paddings, 4 px high in the 64 px toolbar's
# middle).
slider_contrast() {
    local toolbar row=$((WIN_H - 32)) slider=$((12 + 51 + 8))
    toolbar=$(toolbar_colour "$1")
    python3 - "$toolbar" "$(pixel "$1" $((slider + 30)) "$row")" "$(pixel "$1" $((slider + 60)) "$row")" \
        "$(pixel "$1" $((slider + 90)) "$row")" <<'PY'
import sys
def luminance(colour):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)
toolbar = luminance(sys.argv[1])
def contrast(colour):
    a, b = sorted((luminance(colour), toolbar))
    return (b + 0.05) / (a + 0.05)
print(" ".join(f"{name} {contrast(c):.2f}" for name, c in zip(("fill", "thumb", "track"), sys.argv[2:5])))
PY
}
slider_stands_out() {
    slider_contrast "$1" | awk '{ exit !($2 >= 3 && $4 >= 3 && $6 >= 3) }'
}
# With the logo strip (90 px) and the Q&A panel (300 px), the 16:9 picture is wider than the video
# area's shape: bars above and below it.
bar_is_black() { [ "$(pixel "$1" $(((WIN_W - 300) / 2)) $((90 + 8)))" = "#000000" ]; }
popup_says() { popup_text "$2" | grep -q "$1"; }
popup_closed() { ! popup_text "$1" | grep -q version; }
qa_width_is() { [ "$(colour_run "$2" $((WIN_W - 1)) $((WIN_H / 2)) -1 0 "$QA_COLOUR")" = "$1" ]; }

# A later launch hands its URL to the running viewer; returns once the viewer has pushed the new
# values into the window (the player choice is the last of them).
relaunch() {
    local before
    before=$(e2e_log_count "Video player now is")
    "$ORVEX_BIN" "$1" >>"$E2E_WORK/relaunch.stdout" 2>&1
    e2e_wait_log_count "Video player now is" $((before + 1)) 30
}

# What Qt reports of the window's surface when QSG_INFO is set, once its render thread has started
# (which may come after the window shows).
surface_is_colour_only() {
    e2e_wait_log "Stencil Buffer:" 30 >/dev/null \
        && grep -qE "Depth Buffer: +0 " "$ORVEX_LOG" && grep -qE "Stencil Buffer: +0 " "$ORVEX_LOG"
}

# ---- Passthrough stream: skins, panel, logo strip, statistics ----

e2e_send_ts 239.1.1.1 5004
ts_sender=$E2E_LAST_SENDER
base="orvex://open?globalUrl=passthrough://239.1.1.1:5004&appLog"
e2e_start_orvex "$base&skin=zoom"
e2e_check "the main window opens" e2e_wait_window
e2e_check "on this software renderer the window is drawn by the software scene graph" \
    e2e_wait_log "The window shows the video through the software scene graph (appsink)" 30
e2e_check "the window is 1280x771 at 0,30 (got ${WIN_W:-?}x${WIN_H:-?} at ${WIN_X:-?},${WIN_Y:-?})" \
    test "${WIN_W:-}x${WIN_H:-}+${WIN_X:-}+${WIN_Y:-}" = "1280x771+0+30"
e2e_wait_log "Set pipeline in VideoElement" 30 >/dev/null
e2e_check "the zoom toolbar is #212121" until_shot zoom-plain 30 toolbar_is "#212121"
e2e_check "the video area shows the stream" until_shot zoom-plain 30 video_painted
e2e_check "no web engine runs while no panel has a page" no_web_engine_running

click_video
e2e_check "the first click on the video area opens no popup" popup_closed "$(shoot popup-first-click)"
click_video
e2e_check "the second click opens the popup with the passthrough bitrate" \
    until_shot popup-passthrough 30 popup_says "bitrate"
e2e_check "the popup shows the version" grep -q "4\.9\.1" <<<"$(popup_text "$SHOTS/popup-passthrough.png")"
close_popup
e2e_check "the Close button closes the popup" until_shot popup-closed 30 popup_closed

page="$E2E_HTTP_URL/qa.html"
e2e_check "a second launch adds the Q&A page and the logo" \
    relaunch "$base&qaUrl:on=$page&logo=qrc:/images/orvex.png&headerColor=%23${HEADER_COLOUR#\#}"
until_shot qa-open 30 qa_width_is 300
e2e_check "the Q&A page runs in the web engine's own processes" e2e_web_engine_running
width=$(colour_run "$SHOTS/qa-open.png" $((WIN_W - 1)) $((WIN_H / 2)) -1 0 "$QA_COLOUR")
e2e_check "the opened Q&A panel is 300 px wide (got $width)" test "$width" = 300
height=$(colour_run "$SHOTS/qa-open.png" 400 0 0 1 "$HEADER_COLOUR")
e2e_check "the logo strip is 90 px high in the header colour (got $height)" test "$height" = 90
run=$(colour_run "$SHOTS/qa-open.png" 0 45 1 0 "$HEADER_COLOUR")
e2e_check "the logo interrupts the header colour within its 150 px (plain for $run px)" test "$run" -lt 150

# Each skin with the stream playing and the panel open. The stored keys stay, so only the skin
# changes; each row's colour differs from the row before, except for the misspelt skin, which is
# refused and leaves the last look.
skins=(
    "microsoft #1d1d1d"
    "webcast   #e9e9e9"
    "zoom      #212121"
    "google    #ffffff"
    "webex     #e9e9e9"
    "Zoom      #e9e9e9"
)
for row in "${skins[@]}"; do
    read -r skin colour <<<"$row"
    e2e_check "skin $skin: the running viewer takes the launch" relaunch "$base&skin=$skin"
    if [ "$skin" = Zoom ]; then
        e2e_check "skin 'Zoom' is refused" e2e_wait_log "Incorrect skin value:  Zoom" 30
        sleep 0.5 # a wrongly taken skin would show by now
    fi
    e2e_check "skin $skin: toolbar is $colour" until_shot "skin-$skin" 30 toolbar_is "$colour"
    e2e_check "skin $skin: the Q&A panel is open again" until_shot "skin-$skin" 30 qa_width_is 300
    e2e_check "skin $skin: the video area shows the stream" until_shot "skin-$skin" 30 video_painted
    e2e_check "skin $skin: the bar above the picture is black" bar_is_black "$SHOTS/skin-$skin.png"
    e2e_check "skin $skin: the slider's fill, thumb and track stand out from the toolbar at 3:1 or more ($(slider_contrast "$SHOTS/skin-$skin.png"))" \
        slider_stands_out "$SHOTS/skin-$skin.png"
done
# web_renderers: how many renderer processes of the web engine the viewer runs (its helpers'
# children or its own).
web_renderers() {
    ps -e -o pid=,ppid=,args= | awk -v root="$ORVEX_PID" '
        { parent[$1] = $2; renderer[$1] = / --type=renderer / }
        END { for (p in parent) if (renderer[p] && (parent[p] == root || parent[parent[p]] == root)) n++; print n + 0 }'
}
e2e_check "a captions page from another site joins the Q&A page" relaunch "$base&ccUrl:on=${page/127.0.0.1/localhost}"
e2e_wait_log "Updating ccUrl" 30
sleep 3 # a second renderer would have started by now
e2e_check "both panels' pages share one renderer process (running: $(web_renderers))" test "$(web_renderers)" = 1
e2e_close_orvex

# ---- A panel named by the first launch, drawn by the web engine on its GPU path ----
# Under the OpenGL output, forced here: the web engine's textures reach the window through a
# context the viewer makes with the first panel page. Chromium would fall back to software (SwiftShader) on this renderer and hide a broken
# share, so its list of unsupported GPUs is ignored here; the page names the renderer it got, Mesa's
# (llvmpipe, or softpipe in the AddressSanitizer stage).
panel_text() {
    convert "$1" -crop "300x$((WIN_H - 64))+$((WIN_X + WIN_W - 300))+$WIN_Y" +repage -resize 200% "$E2E_WORK/panel.png"
    OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/panel.png" - 2>/dev/null | tr 'A-Z\n' 'a-z ' | tr -s ' '
}
panel_says() { panel_text "$2" | grep -q "$1"; }
# A mask that lets others read what is created: the viewer's own keeps its files private.
umask 022
ORVEX_VIDEO_OUTPUT=opengl QSG_INFO=1 QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist \
    e2e_start_orvex "$base&qaUrl:on=$E2E_HTTP_URL/gpu.html"
e2e_check "a panel in the first launch: the main window opens" e2e_wait_window
e2e_check "the OpenGL output's surface has no depth or stencil buffer" surface_is_colour_only
e2e_check "a panel in the first launch opens once the window is drawn, composed on the GPU path" \
    until_shot gpu-panel 60 panel_says "renderer .*\(lvmpipe\|softpipe\)"
e2e_check "a panel in the first launch: the video area shows the stream" until_shot gpu-panel 30 video_painted
e2e_close_orvex
web_profile="$HOME/.local/share/Orvex"
open_files=$(find "$web_profile" "$HOME/.cache/Orvex" -type f -perm /077 -printf '%m %P, ' 2>/dev/null)
e2e_check "the web panels' profile and caches are private to the user (open to others: ${open_files:-none})" \
    bash -c '[ -d "$1" ] && [ -z "$2" ]' _ "$web_profile" "$open_files"
kill "$ts_sender" 2>/dev/null
mv "$ORVEX_LOG" "$ORVEX_LOG.passthrough"

# ---- FEC stream at 5% loss: the popup's bitrate and FEC recovery ----

# The card's rows, one lower-cased line each: "bitrate 1.6 mbit/s".
popup_rows() {
    popup_text "$1"
}

# popup_number TEXT REGEX: the first group of REGEX in the popup's text, or nothing.
popup_number() {
    python3 -c 'import re, sys; m = re.search(sys.argv[2], sys.argv[1]); print(m.group(1) if m else "")' "$1" "$2"
}

# The bitrate the popup shows, "1.6 Mbit/s" or "850 kbit/s", in bits per second.
popup_bits() {
    python3 -c '
import re, sys
m = re.search(r"bitrate\s+([0-9]+(?:[.,][0-9]+)?)\s*([km])bit", sys.argv[1])
print(int(float(m.group(1).replace(",", ".")) * (1e6 if m.group(2) == "m" else 1e3)) if m else "")' "$1"
}

e2e_send_fec 239.1.1.1 5000 0.05 20
e2e_start_orvex "orvex://open?globalUrl=fec://239.1.1.1:5000&skin=google&appLog"
e2e_check "fec: the main window opens" e2e_wait_window
e2e_wait_log "Set pipeline in VideoElement" 30 >/dev/null
e2e_check "fec: the video area shows the stream" until_shot fec 30 video_painted
click_video
click_video
# The popup's bitrate covers the last 10 s: the same 10 s as the sender's, counted meanwhile.
sender_bits=$(e2e_sender_bitrate 239.1.1.1 5000 4 10)
e2e_check "fec: the popup shows the FEC rows" until_shot popup-fec 30 popup_says "fec recovered"
text=$(popup_rows "$SHOTS/popup-fec.png")
e2e_log "popup: $(tr '\n' '|' <<<"$text")"
shown_bits=$(popup_bits "$text")
e2e_check "fec: the popup's bitrate (${shown_bits:-none} bit/s) is within 20% of the sender's ($sender_bits bit/s)" \
    e2e_within_percent "${shown_bits:-0}" "$sender_bits" 20
recovered=$(popup_number "$text" 'fec recovered\s+([0-9]+)')
e2e_check "fec: the popup counts packets recovered by FEC (${recovered:-none})" test "${recovered:-0}" -gt 0
e2e_check "fec: the popup names the endpoint and its place" \
    bash -c 'grep -q "endpoint *fec://239.1.1.1:5000" <<<"$1" && grep -q "^position" <<<"$1"' _ "$text"
e2e_close_orvex

if [ -n "${ORVEX_E2E_SHOTS:-}" ]; then
    mkdir -p "$ORVEX_E2E_SHOTS"
    cp "$SHOTS"/*.png "$ORVEX_E2E_SHOTS"/
fi
e2e_end
