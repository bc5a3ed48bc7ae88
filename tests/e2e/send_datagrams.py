#!/usr/bin/env python3
"""Sends datagrams to a multicast group on the loopback route:

    send_datagrams.py GROUP PORT COUNT [MAX_SIZE] [SOURCE_ADDRESS]

SOURCE_ADDRESS is a loopback address, 127.0.0.1 unless told."""
import os
import random
import socket
import sys

group, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
max_size = int(sys.argv[4]) if len(sys.argv) > 4 else 32
source = sys.argv[5] if len(sys.argv) > 5 else "127.0.0.1"
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 0)
# A source address of its own: the loopback multicast route has none to offer.
sock.bind((source, 0))
sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
for i in range(count):
    size = random.randint(0, max_size) if max_size > 32 else max_size
    sock.sendto(os.urandom(size), (group, port))
