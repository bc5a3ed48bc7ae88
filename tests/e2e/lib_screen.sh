# Screenshots and what they show: the window's place, the video area, colour bars, moving
# pictures, text read with tesseract. Sourced by lib.sh.

e2e_screenshot() {
    import -window root "$1" 2>/dev/null
}

# e2e_region_mean FILE GEOMETRY: mean intensity (0..1) of a region, e.g. 640x360+0+0.
e2e_region_mean() {
    convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null
}

# e2e_region_colour FILE X Y: the colour of one pixel as #RRGGBB.
e2e_pixel_colour() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6 | sed 's/^/#/'
}

# e2e_region_differs A B GEOMETRY: whether the two screenshots differ in more than 0.5% of the region's
# pixels. The region is cropped as the files are read (FILE[GEOMETRY]): no cropped copies to write.
e2e_region_differs() {
    local pixels differing
    differing=$(compare -metric AE -fuzz 3% "$1[$3]" "$2[$3]" null: 2>&1 | cut -d' ' -f1)
    pixels=$(convert "$1[$3]" -format '%[fx:w*h]' info:)
    awk -v differing="$differing" -v pixels="$pixels" 'BEGIN { exit !(differing + 0 > 0.005 * pixels) }'
}

# e2e_window_geometry: sets WIN_X, WIN_Y, WIN_W, WIN_H of the shown window titled "Orvex". Qt also
# names its hidden 1x1 client-leader window after the application, so only mapped windows count.
# Bounded in time: a stuck X server fails the caller's check instead of stalling the test.
e2e_window_geometry() {
    local id
    id=$(timeout 10 xdotool search --onlyvisible --name '^Orvex$' 2>/dev/null | head -n1)
    [ -n "$id" ] || return 1
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$id" | sed -n 's/^X=/WIN_X=/p; s/^Y=/WIN_Y=/p; s/^WIDTH=/WIN_W=/p; s/^HEIGHT=/WIN_H=/p')"
}

# e2e_web_engine_running: whether the viewer has started the web engine's helper processes.
e2e_web_engine_running() {
    ps --ppid "$ORVEX_PID" -o comm= | grep -q '^QtWebEngineProc'
}

# e2e_region_stddev FILE GEOMETRY: standard deviation of the grey levels in a region (0..1).
e2e_region_stddev() {
    convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null
}

# e2e_shows_colour_bars FILE X Y W H: whether the region shows the sender's colour bars (yellow,
# cyan and magenta bars in the upper part of the picture, from left to right).
e2e_shows_colour_bars() {
    local file=$1 x=$2 y=$3 w=$4 h=$5
    local row=$((y + h * 3 / 10))
    python3 - "$(e2e_pixel_colour "$file" $((x + w * 3 / 14)) $row)" \
        "$(e2e_pixel_colour "$file" $((x + w * 5 / 14)) $row)" \
        "$(e2e_pixel_colour "$file" $((x + w * 9 / 14)) $row)" <<'PY'
import sys
def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
yellow, cyan, magenta = (rgb(c) for c in sys.argv[1:4])
ok = (yellow[0] > 150 and yellow[1] > 150 and yellow[2] < 90
      and cyan[0] < 90 and cyan[1] > 150 and cyan[2] > 150
      and magenta[0] > 150 and magenta[1] < 90 and magenta[2] > 150)
print("colour bars" if ok else "no colour bars", sys.argv[1:4], file=sys.stderr)
sys.exit(0 if ok else 1)
PY
}

# The video area of the main window: the whole window, the toolbar lying over its bottom (no logo,
# no panels).
e2e_video_area() {
    e2e_window_geometry || return 1
    VIDEO_X=$WIN_X
    VIDEO_Y=$WIN_Y
    VIDEO_W=$WIN_W
    VIDEO_H=$WIN_H
    VIDEO_GEOMETRY="${VIDEO_W}x${VIDEO_H}+${VIDEO_X}+${VIDEO_Y}"
}

# e2e_start_window_manager: openbox on the test's display, which honours full-screen requests and
# gives the keyboard to the window that xdotool activates.
e2e_start_window_manager() {
    command -v openbox >/dev/null || { e2e_fail "openbox is installed (scripts/deps.sh)"; e2e_end; }
    openbox >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
}

# e2e_wake_controls: a small move of the pointer over the window's upper middle, which brings
# back the toolbar that fades over a playing picture; returns once it has faded in.
e2e_wake_controls() {
    e2e_window_geometry || return 1
    timeout 10 xdotool mousemove $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 4)) mousemove_relative 2 2
    sleep 0.5
}

# e2e_statistics_card_text [LANGUAGE]: the text of the statistics card (opened by two clicks on the
# video area; at 100,100 in the window), lower-case, one line, read in tesseract's LANGUAGE
# (English unless told). The window's place must be known (e2e_window_geometry).
e2e_statistics_card_text() {
    e2e_window_geometry || return 1
    e2e_screenshot "$E2E_WORK/card.png"
    convert "$E2E_WORK/card.png" -crop "380x400+$((WIN_X + 100))+$((WIN_Y + 100))" +repage -colorspace Gray -negate \
        -resize 300% "$E2E_WORK/card-text.png"
    OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/card-text.png" - -l "${1:-eng}" --psm 6 2>/dev/null | tr 'A-Z\n' 'a-z '
}

# e2e_video_text [PART]: the text in the video area, or in its bottom 1/PART, read from a screenshot
# (lower-case, one line) in the language E2E_OCR_LANGUAGE names (tesseract's, English unless told).
e2e_video_text() {
    local shot="$E2E_WORK/text.png" part=${1:-1} geometry
    e2e_video_area || return 1
    geometry="${VIDEO_W}x$((VIDEO_H / part))+${VIDEO_X}+$((VIDEO_Y + VIDEO_H - VIDEO_H / part))"
    e2e_screenshot "$shot"
    convert "$shot" -crop "$geometry" +repage -colorspace Gray -negate -resize 200% "$E2E_WORK/text-area.png"
    OMP_THREAD_LIMIT=1 tesseract "$E2E_WORK/text-area.png" - -l "${E2E_OCR_LANGUAGE:-eng}" 2>/dev/null | tr 'A-Z\n' 'a-z '
}

# e2e_shows_text SECONDS REGEX [PART]: waits until the text in the video area (or in its bottom
# 1/PART) matches.
e2e_shows_text() {
    local seconds=$1 pattern=$2 part=${3:-1} deadline text
    deadline=$((SECONDS + seconds))
    while :; do
        text=$(e2e_video_text "$part")
        grep -qE -- "$pattern" <<<"$text" && return 0
        [ $SECONDS -lt $deadline ] || { e2e_log "video area reads: $text"; return 1; }
        sleep 0.3
    done
}

# e2e_picture_moves GEOMETRY [TRIES]: whether the picture in the region changes between two
# screenshots a second apart, in any of TRIES pairs (a loaded machine may hold one frame a while).
e2e_picture_moves() {
    local geometry=$1 tries=${2:-4} i
    for i in $(seq "$tries"); do
        e2e_screenshot "$E2E_WORK/moves-a.png"
        sleep 1
        e2e_screenshot "$E2E_WORK/moves-b.png"
        e2e_region_differs "$E2E_WORK/moves-a.png" "$E2E_WORK/moves-b.png" "$geometry" && return 0
    done
    return 1
}

# e2e_wait_picture_moves GEOMETRY [SECONDS]: waits until the picture in the region changes between
# two screenshots a second apart.
e2e_wait_picture_moves() {
    e2e_wait_until "${2:-30}" e2e_picture_moves "$1" 1
}

# e2e_wait_colour_bars FILE [SECONDS]: takes screenshots into FILE until the video area shows the
# sender's colour bars; sets VIDEO_X, VIDEO_Y, VIDEO_W, VIDEO_H and VIDEO_GEOMETRY (e2e_video_area).
e2e_wait_colour_bars() {
    e2e_wait_until "${2:-30}" _e2e_screenshot_shows_colour_bars "$1"
}

_e2e_screenshot_shows_colour_bars() {
    e2e_video_area && e2e_screenshot "$1" \
        && e2e_shows_colour_bars "$1" "$VIDEO_X" "$VIDEO_Y" "$VIDEO_W" "$VIDEO_H"
}
