#!/usr/bin/env python3
"""Prints the sequence number and timestamp of the next RTP packet of SSRC that reaches GROUP:PORT,
for a test that forges a stream continuing that one ("SEQUENCE TIMESTAMP").

rtp_position.py GROUP PORT SSRC
"""
import socket
import struct
import sys

group, port, ssrc = sys.argv[1], int(sys.argv[2]), int(sys.argv[3], 0)
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
sock.bind((group, port))
sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, socket.inet_aton(group) + socket.inet_aton("0.0.0.0"))
sock.settimeout(10)
while True:
    packet = sock.recv(65536)
    if len(packet) >= 12 and packet[0] >> 6 == 2 and struct.unpack("!I", packet[8:12])[0] == ssrc:
        sequence, timestamp = struct.unpack("!HI", packet[2:8])
        print(sequence, timestamp)
        break
