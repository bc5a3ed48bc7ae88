#!/usr/bin/env python3
"""Checks the rooms of src/: a file includes headers of its own room and of rooms below it, never
one above or beside it, and no headers include each other in a circle. app/main.cpp alone wires
across. Prints every offence and exits 1 if there is one."""
import os
import re
import sys

# Top to bottom; rooms on one line stand beside each other.
LEVELS = [
    ["app"],
    ["ui", "diagnostics"],
    ["pipeline"],
    ["pipeline/choices"],
    ["pipeline/policy"],
    ["pipeline/timeshift"],
    ["pipeline/media"],
    ["pipeline/captions"],
    ["pipeline/audio"],
    ["pipeline/srtp"],
    ["pipeline/stats"],
    ["pipeline/network"],
    ["pipeline/video"],
    ["pipeline/gst"],
    ["config"],
    ["logging"],
    ["platform"],
]
LEVEL = {room: depth for depth, rooms in enumerate(LEVELS) for room in rooms}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    return os.path.dirname(path)


def main(src):
    offences = []
    graph = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src)
            room = room_of(path)
            if room not in LEVEL:
                offences.append(f"{path}: room {room or '.'} is not in the list of rooms")
                continue
            with open(os.path.join(src, path), encoding="utf-8") as f:
                includes = INCLUDE.findall(f.read())
            graph[path] = [i for i in includes if "/" in i]
            if path == "app/main.cpp":
                continue
            for target in graph[path]:
                target_room = room_of(target)
                if target_room == room or target_room not in LEVEL:
                    continue
                if LEVEL[target_room] <= LEVEL[room]:
                    where = "above" if LEVEL[target_room] < LEVEL[room] else "beside"
                    offences.append(f"{path}: includes {target}, a room {where} {room}")
    # Circles among headers (a .cpp is never included, so it closes none).
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for target in graph.get(node, []):
            if state.get(target) == "open":
                circle = trail[trail.index(target):] + [target]
                offences.append("circle: " + " -> ".join(circle))
            elif target not in state and target in graph:
                visit(target, trail + [target])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    for offence in offences:
        print(offence)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src")))
