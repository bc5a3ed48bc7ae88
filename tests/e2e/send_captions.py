"""A passthrough sender whose H.264 video carries CEA-608 or CEA-708 closed captions.

    send_captions.py GROUP PORT TEXT [popon|rollup|708|both [TEXT708 [SERVICES]]]

Sends what the other test senders send (MPEG-TS with H.264 and AAC in RTP on one multicast port)
and gives every frame before the encoder (cccombiner) the CEA-708 cc_data of one CEA-608
byte pair of field 1 and an empty pair of field 2, as caption meta. x264enc writes the meta of its input buffers
into SEI messages (ATSC A/53 user data), as broadcast encoders do. The pairs spell TEXT on
caption channel 1 over and over, every few seconds:

- popon: the text is loaded into the hidden memory and shown at once by End Of Caption; a text
  with line breaks fills as many rows (up to four, ending on row 14), one line a row;
- rollup: roll-up captions of two rows, the text ending in a carriage return.

Control codes are sent twice, as real caption encoders send them; every byte has odd parity.

- 708: no CEA-608 at all; caption service 1 of CEA-708 (DTVCC) shows TEXT in a window of two rows
  that the round deletes, defines visible and writes anew, in one caption channel packet spread over
  the round's first frames (cc_type 3, then 2);
- both: the pop-on CEA-608 caption TEXT and, on CEA-708 service 1, TEXT708 (TEXT unless given).

SERVICES, such as "eng:CC1,spa:S1", puts a caption service descriptor (ATSC A/65, tag 0x86) with
those languages into the program map table: the stream then names each track's language, as
broadcast encoders do. mpegtsmux writes no such descriptor, so its packets are patched on the way
to the payloader.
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


def mpeg_crc32(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def caption_service_descriptor(services):
    entries = []
    for service in services.split(","):
        language, track = service.split(":")
        if track.startswith("S"):
            flags = 0x80 | 0x40 | int(track[1:])  # digital_cc, reserved, the service number
        else:
            flags = 0x40 | 0x3E | (1 if track in ("CC3", "CC4") else 0)  # line-21 field
        entries += list(language.encode("ascii")) + [flags, 0x3F, 0xFF]
    body = [0xE0 | len(services.split(","))] + entries
    return [0x86, len(body)] + body


class ProgramMapPatch:
    """Adds a descriptor to the program information of every program map table packet."""

    def __init__(self, descriptor):
        self.descriptor = descriptor
        self.pmt_pid = None

    def packet(self, data):
        """A packet as sent; mpegtsmux pads its table packets with a stuffed adaptation field
        ahead of the section, which gives the descriptor its room."""
        pid = ((data[1] & 0x1F) << 8) | data[2]
        control = (data[3] >> 4) & 0x3
        if not data[1] & 0x40 or not control & 0x1:
            return data  # no section starts here
        stuffing = data[4] if control == 3 else -1
        start = 5 + stuffing + 1 + data[5 + stuffing] if control == 3 else 5 + data[4]
        section_length = ((data[start + 1] & 0x0F) << 8) | data[start + 2]
        if pid == 0 and data[start] == 0x00:
            self.pmt_pid = ((data[start + 10] & 0x1F) << 8) | data[start + 11]
            return data
        if pid != self.pmt_pid or data[start] != 0x02:
            return data
        if stuffing < len(self.descriptor) + 1:
            sys.exit("no room for the descriptor in the program map's packet")
        section = list(data[start:start + 3 + section_length - 4])
        info_length = (((section[10] & 0x0F) << 8) | section[11]) + len(self.descriptor)
        section[10:12] = [0xF0 | (info_length >> 8), info_length & 0xFF]
        section[12:12] = self.descriptor
        section_length += len(self.descriptor)
        section[1:3] = [(section[1] & 0xF0) | (section_length >> 8), section_length & 0xFF]
        crc = mpeg_crc32(section)
        section += [crc >> 24, (crc >> 16) & 0xFF, (crc >> 8) & 0xFF, crc & 0xFF]
        shorter = stuffing - len(self.descriptor)
        head = list(data[:4]) + [shorter] + list(data[5:5 + shorter]) + [0x00]  # pointer field 0
        patched = head + section
        return bytes(patched + [0xFF] * (188 - len(patched)))

    def buffer(self, data):
        return b"".join(self.packet(data[at:at + 188]) for at in range(0, len(data), 188))


def main():
    group, port, text = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    mode = sys.argv[4] if len(sys.argv) > 4 else "popon"
    text708 = sys.argv[5] if len(sys.argv) > 5 else text
    services = sys.argv[6] if len(sys.argv) > 6 else ""
    pairs = [] if mode == "708" else caption_round(text, "popon" if mode == "both" else mode)
    packet = dtvcc_pairs(text708) if mode in ("708", "both") else []
    if len(pairs) > REPEAT_FRAMES:
        sys.exit("caption text too long")

    Gst.init(None)
    output = (f"rtpmp2tpay ! udpsink host={group} port={port} auto-multicast=true ttl-mc=0 sync=false")
    # With SERVICES the stream passes this process on its way from the muxer to the payloader.
    sender = Gst.parse_launch("appsrc name=patched is-live=true format=time "
                              f"caps=video/mpegts,systemstream=true,packetsize=188 ! {output}") if services else None
    pipeline = Gst.parse_launch(
        "mpegtsmux name=mux alignment=7 ! "
        + ("appsink name=muxed emit-signals=true sync=false " if services else output + " ") +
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
    if sender:
        patch = ProgramMapPatch(caption_service_descriptor(services))
        source = sender.get_by_name("patched")

        def pass_on(sink):
            sample = sink.emit("pull-sample")
            original = sample.get_buffer()
            ok, info = original.map(Gst.MapFlags.READ)
            data = patch.buffer(bytes(info.data))
            original.unmap(info)
            buffer = Gst.Buffer.new_wrapped(data)
            buffer.pts, buffer.dts = original.pts, original.dts
            source.emit("push-buffer", buffer)
            return Gst.FlowReturn.OK

        pipeline.get_by_name("muxed").connect("new-sample", pass_on)
        sender.set_state(Gst.State.PLAYING)
    pipeline.set_state(Gst.State.PLAYING)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 2, loop.quit)
    loop.run()
    pipeline.set_state(Gst.State.NULL)
    if sender:
        sender.set_state(Gst.State.NULL)


if __name__ == "__main__":
    main()
