"""A passthrough sender whose H.264 video carries CEA-608 or CEA-708 closed captions.

    send_captions.py GROUP PORT TEXT [popon|rollup|708|both [TEXT708]]

Sends what the other test senders send (MPEG-TS with H.264 and AAC in RTP on one multicast port)
and gives every frame before the encoder (cccombiner) the CEA-708 cc_data of one CEA-608
byte pair of field 1 and an empty pair of field 2, as caption meta. x264enc writes the meta of its input buffers
into SEI messages (ATSC A/53 user data), as broadcast encoders do. The pairs spell TEXT on
caption channel 1 over and over, every few seconds:

- popon: the text is loaded into the hidden memory and shown at once by End Of Caption;
- rollup: roll-up captions of two rows, the text ending in a carriage return.

Control codes are sent twice, as real caption encoders send them; every byte has odd parity.

- 708: no CEA-608 at all; caption service 1 of CEA-708 (DTVCC) shows TEXT in a window of two rows
  that the round deletes, defines visible and writes anew, in one caption channel packet spread over
  the round's first frames (cc_type 3, then 2);
- both: the pop-on CEA-608 caption TEXT and, on CEA-708 service 1, TEXT708 (TEXT unless given).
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
# Row 14 for the pop-on text: a row that roll-up with two rows never reaches.
PAC_ROW14 = (0x14, 0x50)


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
    return (control(RCL) + control(ENM) + [PAC_ROW14, PAC_ROW14] + text_pairs(text) + control(EOC))


# CEA-708 commands of a service: DeleteWindows, DefineWindow 0, SetPenLocation.
DLW_ALL = [0x8C, 0xFF]
# Window 0: visible, row and column lock, priority 0; anchored 70 rows down at the left; two rows
# of 32 columns; the default styles.
DF0_VISIBLE = [0x98, 0x38, 0x46, 0x00, 0x01, 0x1F, 0x00]
SPL_ROW1 = [0x92, 0x01, 0x00]
DTVCC_PAIRS_PER_FRAME = 10


def service_block(service, data):
    if len(data) > 31:
        sys.exit("service block too long")
    return [(service << 5) | len(data)] + data


def dtvcc_pairs(text):
    """One caption channel packet that shows text on service 1, as cc_data pairs."""
    payload = service_block(1, DLW_ALL + DF0_VISIBLE + SPL_ROW1) + service_block(1, list(text.encode("latin-1")))
    if len(payload) % 2 == 0:
        payload.append(0)  # a null service block pads the packet to whole pairs
    pairs_count = (len(payload) + 1) // 2
    packet = [pairs_count & 0x3F] + payload
    return [(packet[i], packet[i + 1]) for i in range(0, len(packet), 2)]


def main():
    group, port, text = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    mode = sys.argv[4] if len(sys.argv) > 4 else "popon"
    text708 = sys.argv[5] if len(sys.argv) > 5 else text
    pairs = [] if mode == "708" else caption_round(text, "popon" if mode == "both" else mode)
    packet = dtvcc_pairs(text708) if mode in ("708", "both") else []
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
        cc_data = [0xFC, odd_parity(first), odd_parity(second), 0xFD, 0x80, 0x80] if mode != "708" else []
        start = step * DTVCC_PAIRS_PER_FRAME
        for index, (one, two) in enumerate(packet[start:start + DTVCC_PAIRS_PER_FRAME]):
            cc_data += [0xFF if start + index == 0 else 0xFE, one, two]
        cc_data = bytes(cc_data or [0xFA, 0x00, 0x00])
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
