#!/usr/bin/env python3
"""What a sender puts on the wire: measure_bitrate.py GROUP PORT COUNT SECONDS joins GROUP on the
ports PORT..PORT+COUNT-1, counts the UDP payload bytes for SECONDS and prints them as bits per second.
With --heard after them it only listens for a sender: prints 1 at the first datagram, 0 if none
came within SECONDS."""
import select
import socket
import struct
import sys
import time

group, port, count, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
heard_only = sys.argv[5:] == ["--heard"]
sockets = []
for p in range(port, port + count):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((group, p))
    membership = struct.pack("4s4s", socket.inet_aton(group), socket.inet_aton("0.0.0.0"))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    sockets.append(sock)

total = 0
end = time.monotonic() + seconds
while True:
    left = end - time.monotonic()
    if left <= 0:
        break
    readable, _, _ = select.select(sockets, [], [], left)
    for sock in readable:
        total += len(sock.recv(65536))
    if heard_only and total:
        break
print(int(total > 0) if heard_only else int(total * 8 / seconds))
