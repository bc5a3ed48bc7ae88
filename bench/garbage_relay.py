#!/usr/bin/env python3
"""Forwards a multicast stream from one group to another and mixes hostile datagrams into it.

garbage_relay.py FROM_GROUP TO_GROUP PORT PORTS EVERY
Every datagram arriving on FROM_GROUP:PORT..PORT+PORTS-1 goes on unchanged to TO_GROUP on the
same port; after every EVERY datagrams of a port one hostile datagram follows on that port
(EVERY=100: 1% garbage). With PORTS=4 (a FEC stream) the odd ports carry RTCP and get RTCP garbage.
"""
import itertools
import os
import selectors
import socket
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from send_rtp_garbage import hostile_packet, multicast_sender  # noqa: E402

RTP_KINDS = ("unknown-pt", "fec", "truncated", "random")


def receiver(group, port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
    sock.bind((group, port))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                    struct.pack("4s4s", socket.inet_aton(group), socket.inet_aton("0.0.0.0")))
    return sock


def main():
    source, target, first_port, ports, every = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    out = multicast_sender()
    selector = selectors.DefaultSelector()
    for port in range(first_port, first_port + ports):
        rtcp = ports == 4 and (port - first_port) % 2 == 1
        kinds = itertools.cycle(("rtcp",) if rtcp else RTP_KINDS)
        selector.register(receiver(source, port), selectors.EVENT_READ, {"port": port, "kinds": kinds, "count": 0})
    sent_garbage = 0
    while True:
        for key, _ in selector.select():
            state = key.data
            out.sendto(key.fileobj.recv(65535), (target, state["port"]))
            state["count"] += 1
            if state["count"] % every == 0:
                out.sendto(hostile_packet(next(state["kinds"]), sent_garbage), (target, state["port"]))
                sent_garbage += 1


if __name__ == "__main__":
    main()
