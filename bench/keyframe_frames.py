"""Reads side-by-side screen captures (packed RGB frames, WIDTH x HEIGHT, from stdin) of two
receivers' pictures, each PICTURE_WIDTH wide, at columns 0 and SECOND_X, and writes per receiver:
frames, frozen frames, longest freeze (frames), corrupt frames.

A frame is frozen when the clock burnt into the picture's top left corner shows the same pixels as
in the previous capture; it is corrupt when its colour bars fail the check of colour_bars.py.

    keyframe_frames.py WIDTH HEIGHT PICTURE_WIDTH SECOND_X
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import colour_bars  # noqa: E402

# Where the clock sits in the senders' picture, as shares of its width and height.
CLOCK = (0.04, 0.07, 0.55, 0.21)
# Mean difference per sampled channel value above which the clock has moved on.
MOVED = 2.0


def clock_pixels(frame, width, picture_width, height, x0):
    left, top, right, bottom = CLOCK
    rows = range(int(height * top), int(height * bottom))
    columns = slice(3 * (x0 + int(picture_width * left)), 3 * (x0 + int(picture_width * right)))
    return [frame[3 * row * width:][columns] for row in rows]


def differs(a, b):
    total = count = 0
    for row_a, row_b in zip(a, b):
        total += sum(abs(x - y) for x, y in zip(row_a, row_b))
        count += len(row_a)
    return count and total / count > MOVED


def main():
    width, height, picture_width, second_x = map(int, sys.argv[1:5])
    size = width * height * 3
    sides = [dict(x0=0), dict(x0=second_x)]
    for side in sides:
        side.update(frames=0, frozen=0, run=0, longest=0, corrupt=0, clock=None)
    stream = sys.stdin.buffer
    while True:
        frame = stream.read(size)
        if len(frame) < size:
            break
        for side in sides:
            clock = clock_pixels(frame, width, picture_width, height, side["x0"])
            side["frames"] += 1
            if side["clock"] is not None and not differs(clock, side["clock"]):
                side["frozen"] += 1
                side["run"] += 1
                side["longest"] = max(side["longest"], side["run"])
            else:
                side["run"] = 0
            side["clock"] = clock
            share = colour_bars.off_share(frame, picture_width, height, stride=width, x0=side["x0"])
            if share > colour_bars.CORRUPT_SHARE:
                side["corrupt"] += 1
    for side in sides:
        print(side["frames"], side["frozen"], side["longest"], side["corrupt"])


if __name__ == "__main__":
    main()
