#!/usr/bin/env bash
# The toolbar's buttons are sharp on a screen of any scale (QT_SCALE_FACTOR 1, 2 and 3): on the
# screen, the mute button and the round quit button of the google skin are their images painted at
# the screen's pixel size (tests/tools/skin_image), not the 2x pictures stretched. The toolbar shows
# while no picture plays, so no sender is needed.
E2E_SCREEN=3840x2440x24
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

skin_image() { QT_QPA_PLATFORM=offscreen "$(dirname "$ORVEX_XCLOSE")/skin_image" "$@"; }

# matches_painting SHOT NAME X Y W H: whether the screen's W x H pixels at X,Y are the image painted
# at that size: at most 0.5 % of them differ by more than 3 %. The 2x pictures scaled to the screen
# differ at every antialiased edge (1 to 3 % of the pixels at scale 1, 5 to 6 % at scale 3). At
# scale 1.5 a 51 px button covers 76.5 screen pixels, which no picture matches pixel for pixel.
matches_painting() {
    local differing
    skin_image "$2" "$5" "$6" "$E2E_WORK/painted.png" || return 1
    convert "$1" -crop "${5}x$6+$3+$4" +repage -alpha off "$E2E_WORK/shown.png"
    differing=$(compare -metric AE -fuzz 3% "$E2E_WORK/shown.png" "$E2E_WORK/painted.png" null: 2>&1 | cut -d' ' -f1)
    e2e_log "$2 at ${5}x$6+$3+$4: $differing of $(($5 * $6)) pixels differ"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) <= 0.005 * float(sys.argv[2]) else 1)" "$differing" "$(($5 * $6))"
}

for scale in 1 2 3; do
    export QT_SCALE_FACTOR=$scale
    e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&skin=google&appLog"
    e2e_check "scale $scale: the window shows" e2e_wait_window 60
    # The toolbar: 64 px at the bottom, its 51 px buttons 6 px down, 12 px in from either side.
    button=$((51 * scale)) top=$((WIN_Y + WIN_H - (64 - 6) * scale))
    sleep 1 # the images follow the window's first frame
    e2e_screenshot "$E2E_WORK/scale-$scale.png"
    e2e_check "scale $scale: the mute button is its image painted at ${button} px" \
        matches_painting "$E2E_WORK/scale-$scale.png" google_unmuted $((WIN_X + 12 * scale)) "$top" "$button" "$button"
    e2e_check "scale $scale: the quit button is its image painted at ${button} px" \
        matches_painting "$E2E_WORK/scale-$scale.png" google_end $((WIN_X + WIN_W - (12 + 51) * scale)) "$top" "$button" "$button"
    e2e_close_orvex
done
e2e_end
