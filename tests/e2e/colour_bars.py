"""Block corruption in the colour bars of the senders' SMPTE test picture.

The upper two thirds of the picture are seven flat bars (grey, yellow, cyan, green, magenta, red,
blue at 75%). Below the clock that the senders burn into the top left corner, the middle of each
bar is one flat colour in a clean frame; a frame decoded from a broken reference shows blocks of
other colours there. The measure is the share of sampled pixels in those areas whose colour is far
from their bar's.

    colour_bars.py SHOT.png X Y W H [SHOT.png X Y W H ...]

prints the share of each screenshot's picture region (X Y W H) and exits 1 when any is corrupt.
"""
import subprocess
import sys

# 75% bars of videotestsrc's "smpte" pattern, left to right.
BARS = [(191, 191, 191), (191, 191, 0), (0, 191, 191), (0, 191, 0), (191, 0, 191), (191, 0, 0), (0, 0, 191)]
# A pixel this far (in its worst channel, 0..255) from its bar's colour is off; compression and
# scaling keep clean pixels well within it.
OFF_DISTANCE = 64
# A frame with more than this share of off pixels shows corruption.
CORRUPT_SHARE = 0.005
# The flat areas: below the clock (which ends above a quarter of the height), above the strip
# under the bars (which starts at two thirds), and the middle 60% of each bar's width.
TOP, BOTTOM = 0.27, 0.62
INSET = 0.2


def off_share(rgb, width, height, stride=None, x0=0):
    """Share of off pixels in a picture of width x height inside packed RGB rows of stride pixels,
    starting at column x0."""
    stride = stride or width
    off = total = 0
    for row in range(int(height * TOP), int(height * BOTTOM), 2):
        base = row * stride
        for bar, (r, g, b) in enumerate(BARS):
            left = x0 + int(width * (bar + INSET) / 7)
            right = x0 + int(width * (bar + 1 - INSET) / 7)
            for column in range(left, right, 2):
                i = 3 * (base + column)
                if max(abs(rgb[i] - r), abs(rgb[i + 1] - g), abs(rgb[i + 2] - b)) > OFF_DISTANCE:
                    off += 1
                total += 1
    return off / total if total else 1.0


def shot_share(path, x, y, w, h):
    """The share of a screenshot's picture region, scaled to 320x180 (16x16 blocks of the 640x360
    source stay 8x8 pixels)."""
    rgb = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", "320x180!",
                          "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE).stdout
    return off_share(rgb, 320, 180)


def main(args):
    corrupt = False
    for i in range(0, len(args), 5):
        path, x, y, w, h = args[i], *map(int, args[i + 1:i + 5])
        share = shot_share(path, x, y, w, h)
        print(f"{path}: {share:.4f} of the flat colour off")
        corrupt |= share > CORRUPT_SHARE
    return 1 if corrupt else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
