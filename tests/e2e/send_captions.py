"""A passthrough sender whose H.264 video carries CEA-608 closed captions.

    send_captions.py GROUP PORT TEXT [popon|rollup]

Sends what the other test senders send (MPEG-TS with H.264 and AAC in RTP on one multicast port)
and gives every frame before the encoder (cccombiner) the CEA-708 cc_data of one CEA-608
byte pair of field 1 and an empty pair of field 2, as caption meta. x264enc writes the meta of its input buffers
into SEI messages (ATSC A/53 user data), as broadcast encoders do. The pairs spell TEXT on
caption channel 1 over and over, every few seconds:

- popon: the text is loaded into the hidden memory and shown at once by End Of Caption; a text
  with line breaks fills as many rows (up to four, ending on row 14), one line a row;
- rollup: roll-up captions of two rows, the text ending in a carriage return.

Control codes are sent twice, as real caption encoders send them; every byte has odd parity.
"""
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstVideo", "1.0")
from gi.repository import GLib, Gst, GstVideo  # noqa: E402

FRAME_RATE = 30
REPEAT_FRAMES = 4 * FRAME_RATE  # a new round of the same caption every 4 s

# Miscellaneous control codes of channel 1, first byte 0x14.
RCL, EDM, CR, ENM, EOC, RU2 = 0x20, 0x2C, 0x2D, 0x2E, 0x2F, 0x25
# Preamble address code: row 15, white, indent 0 (in the second byte range of row 15).
PAC_ROW15 = (0x14, 0x70)
# Rows 11 to 14 for the pop-on text (row 14 last: a row that roll-up with two rows never reaches).
PAC_POPON_ROWS = [(0x10, 0x50), (0x13, 0x50), (0x13, 0x70), (0x14, 0x50)]


def odd_parity(byte):
    return byte | 0x80 if bin(byte).count("1") % 2 == 0 else byte


def control(code, first=0x14):
    """A control code, doubled as encoders send it."""
    return [(first, code), (first, code)]


def text_pairs(text):
    data = [ord(c) for c in text]
    if len(data) % 2:
        data.append(0)
    return [(data[i], data[i + 1]) for i in range(0, len(data), 2)]


def caption_round(text, mode):
    if mode == "rollup":
        return control(RU2) + [PAC_ROW15, PAC_ROW15] + text_pairs(text) + control(CR)
    lines = text.split("\n")
    rows = PAC_POPON_ROWS[len(PAC_POPON_ROWS) - len(lines):]
    body = []
    for pac, line in zip(rows, lines):
        body += [pac, pac] + text_pairs(line)
    return control(RCL) + control(ENM) + body + control(EOC)


def main():
    group, port, text = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    mode = sys.argv[4] if len(sys.argv) > 4 else "popon"
    pairs = caption_round(text, mode)
    if len(pairs) > REPEAT_FRAMES:
        sys.exit("caption text too long")

    Gst.init(None)
    pipeline = Gst.parse_launch(
        "mpegtsmux name=mux alignment=7 ! rtpmp2tpay "
        f"! udpsink host={group} port={port} auto-multicast=true ttl-mc=0 sync=false "
        f"videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=360,framerate={FRAME_RATE}/1 "
        '! timeoverlay font-desc="Sans 36" ! cccombiner name=combiner '
        "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=1500 "
        "! h264parse ! queue ! mux. "
        "appsrc name=captions format=time "
        f"caps=closedcaption/x-cea-708,format=cc_data,framerate={FRAME_RATE}/1 ! combiner.caption "
        "audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux.")
    frame = [0]

    def push_frame(source, _length):
        step = frame[0] % REPEAT_FRAMES
        first, second = pairs[step] if step < len(pairs) else (0, 0)
        cc_data = bytes([0xFC, odd_parity(first), odd_parity(second), 0xFD, 0x80, 0x80])
        buffer = Gst.Buffer.new_wrapped(cc_data)
        buffer.pts = frame[0] * Gst.SECOND // FRAME_RATE
        buffer.duration = Gst.SECOND // FRAME_RATE
        frame[0] += 1
        source.emit("push-buffer", buffer)

    pipeline.get_by_name("captions").connect("need-data", push_frame)
    pipeline.set_state(Gst.State.PLAYING)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 2, loop.quit)
    loop.run()
    pipeline.set_state(Gst.State.NULL)


if __name__ == "__main__":
    main()
