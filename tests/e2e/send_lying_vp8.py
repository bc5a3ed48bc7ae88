#!/usr/bin/env python3
"""Sends RTP VP8 keyframes of 200 bytes whose headers claim a picture of WIDTH x HEIGHT (a frame
that no encoder made: the sizes lie, the rest is zeros), 30 a second, to a multicast group on the
loopback route, until it is stopped.

send_lying_vp8.py GROUP PORT WIDTH HEIGHT
"""
import socket
import struct
import sys
import time

group, port, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
FRAME_BYTES = 200


def keyframe():
    first_partition = FRAME_BYTES - 10
    # Frame tag: keyframe (bit 0 clear), version 0, shown, the first partition's size.
    tag = 0x10 | (first_partition & 0x7) << 5
    header = bytes([tag, (first_partition >> 3) & 0xFF, (first_partition >> 11) & 0xFF, 0x9D, 0x01, 0x2A])
    return header + struct.pack("<HH", width & 0x3FFF, height & 0x3FFF) + bytes(FRAME_BYTES - 10)


sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 0)
frame = keyframe()
sequence = 0
while True:
    # Marker bit: each frame is one packet; the VP8 descriptor marks the start of a partition.
    rtp = struct.pack("!BBHII", 0x80, 0x80 | 96, sequence & 0xFFFF, sequence * 3000 & 0xFFFFFFFF, 0x5EED0001)
    sock.sendto(rtp + b"\x10" + frame, (group, port))
    sequence += 1
    time.sleep(1 / 30)
