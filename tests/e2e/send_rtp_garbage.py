#!/usr/bin/env python3
"""Sends hostile packets to a multicast group on the loopback route.

send_rtp_garbage.py GROUP PORT KIND COUNT, KIND one of:
  unknown-pt   RTP packets of payload type 98 with random payloads
  fec          ULP FEC packets (payload type 100) whose headers protect sequence numbers never sent
  truncated    RTP headers cut short (1 to 11 bytes)
  rtcp         random bytes and RTCP headers with lengths that lie
  random       random datagrams up to 64 KiB
"""
import os
import random
import socket
import struct
import sys

KINDS = ("unknown-pt", "fec", "truncated", "rtcp", "random")


def rtp_header(payload_type, sequence):
    return struct.pack("!BBHII", 0x80, payload_type, sequence & 0xFFFF, random.getrandbits(32), 0x1234ABCD)


def hostile_packet(kind, i):
    """The i-th hostile datagram of a kind."""
    if kind == "unknown-pt":
        return rtp_header(98, i) + os.urandom(random.randint(0, 1200))
    if kind == "fec":
        # ULP FEC header (RFC 5109): base sequence number far from the stream's, a random mask.
        fec_header = struct.pack("!BBHIH", 0x00, random.getrandbits(7), (i * 7919) & 0xFFFF,
                                 random.getrandbits(32), random.randint(0, 1400))
        level_header = struct.pack("!HH", random.randint(0, 1400), random.getrandbits(16))
        return rtp_header(100, 30000 + i) + fec_header + level_header + os.urandom(random.randint(0, 1200))
    if kind == "truncated":
        return rtp_header(96, i)[:random.randint(1, 11)]
    if kind == "rtcp":
        return struct.pack("!BBH", 0x80 | random.getrandbits(5), random.choice([200, 201, 202, 203, 204]),
                           random.getrandbits(16)) + os.urandom(random.randint(0, 300))
    return os.urandom(random.randint(0, 65507))


def multicast_sender():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 0)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
    sock.bind(("127.0.0.1", 0))
    return sock


if __name__ == "__main__":
    group, port, kind, count = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    sock = multicast_sender()
    for i in range(count):
        sock.sendto(hostile_packet(kind, i), (group, port))
