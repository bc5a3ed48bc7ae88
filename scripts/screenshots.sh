#!/usr/bin/env bash
# Takes the screenshots of the AppStream metadata, one per skin: the viewer of build/ plays a test
# stream, in a private network namespace under Xvfb as the end-to-end tests do, and its window is
# cut out of the screen into packaging/screenshots/SKIN.png. The build lists every file there in
# the metadata; they are to be published below its homepage.
#   scripts/build.sh && scripts/screenshots.sh
ORVEX_SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
export ORVEX_SOURCE_DIR ORVEX_BIN=$ORVEX_SOURCE_DIR/build/orvex ORVEX_XCLOSE=$ORVEX_SOURCE_DIR/build/tests/xclose
export ORVEX_E2E_GST_REGISTRY=$ORVEX_SOURCE_DIR/build/tests/e2e-gst-registry.bin
source "$ORVEX_SOURCE_DIR/tests/e2e/lib.sh"
e2e_begin "$@"

out="$ORVEX_SOURCE_DIR/packaging/screenshots"
mkdir -p "$out"
e2e_send_ts 239.1.1.1 5004
for skin in zoom microsoft webex google webcast; do
    e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.1:5004&skin=$skin"
    if e2e_check "skin $skin: the window shows the stream" e2e_wait_colour_bars "$E2E_WORK/$skin.png" 60; then
        convert "$E2E_WORK/$skin.png" -crop "${WIN_W}x$WIN_H+$WIN_X+$WIN_Y" +repage -strip "$out/$skin.png"
        e2e_log "$out/$skin.png: ${WIN_W}x$WIN_H"
    fi
    e2e_close_orvex
done
e2e_end
