#!/usr/bin/python3
"""The filtered resampler, byte for byte, against a plain port of its arithmetic.

The port builds every contributor list in doubles, rounds each weight half to even (in
finer steps where a strong reduction would round them all to 0), and sums and divides
pixel by pixel in the order the rule gives (horizontal pass, then vertical), with none of the packing, reciprocals, stretches or threads of ours. Random
pictures, every kernel, sizes that enlarge, reduce and keep one direction.

Usage: check_filtered_reference.py RESAMPLE_TOOL
"""
import math
import os
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import tool_batch  # noqa: E402


def sinc(x):
    return 1.0 if x == 0 else math.sin(math.pi * x) / (math.pi * x)


KERNELS = {
    1: (lambda x: 1 - abs(x) if abs(x) < 1 else 0.0, 1.0),
    2: (lambda x: (2 * abs(x) - 3) * abs(x) ** 2 + 1 if abs(x) < 1 else 0.0, 1.0),
    3: (lambda x: 0.75 - x * x if abs(x) < 0.5 else 0.5 * (abs(x) - 1.5) ** 2 if abs(x) < 1.5 else 0.0, 1.5),
    4: (lambda x: 0.5 * abs(x) ** 3 - x * x + 2 / 3 if abs(x) < 1 else (2 - abs(x)) ** 3 / 6 if abs(x) < 2 else 0.0, 2.0),
    5: (lambda x: sinc(x) * sinc(x / 3) if abs(x) < 3 else 0.0, 3.0),
    6: (lambda x: (7 * abs(x) ** 3 - 12 * x * x + 16 / 3) / 6 if abs(x) < 1 else
        (-7 / 3 * abs(x) ** 3 + 12 * x * x - 20 * abs(x) + 32 / 3) / 6 if abs(x) < 2 else 0.0, 2.0),
    7: (lambda x: 1.0 if -0.5 < x <= 0.5 else 0.0, 1.0),
    8: (lambda x: x + 1 if -1 <= x < 0 else 1 - x if 0 <= x < 1 else 0.0, 1.0),
}


LARGEST_MAGNITUDE = float((2**31 - 1) // 255)


def unit_of(shares, strongest):
    """Steps of 1/256, or, where those round every weight to 0, the unit making the largest
    weight 256 unless 32-bit sums could then overflow."""
    if strongest == 0 or round(strongest * 256):
        return 256.0
    magnitude = 0.0
    for share in shares:
        magnitude += abs(share)
    return min(256 / abs(strongest), LARGEST_MAGNITUDE / (2 * magnitude))


def contributors(n, n2, kernel, support):
    scale = n2 / n if n == 1 or n2 == 1 else (n2 - 1) / (n - 1)
    lists = []
    for i in range(n2):
        center = i / scale
        width = support if scale >= 1 else support / scale
        taps = range(math.floor(center - width), math.ceil(center + width) + 1)
        if scale >= 1:
            shares = [kernel(center - j) for j in taps]
        else:
            shares = [kernel((center - j) / (1 / scale)) / (1 / scale) for j in taps]
        strongest = max(shares, key=abs)
        unit = unit_of(shares, strongest)
        entries = []
        kept_strongest = False
        for j, share in zip(taps, shares):
            weight = round(share * unit)
            if not weight and share == strongest and share and not kept_strongest:
                weight = 1 if share > 0 else -1
            kept_strongest = kept_strongest or share == strongest
            if weight:
                m = -j if j < 0 else 2 * n - 1 - j if j >= n else j
                entries.append((min(max(m, 0), n - 1), weight))
        lists.append(entries)
    return lists


def normalise(total_sum, total):
    if total:
        q = abs(total_sum) // abs(total) * (1 if (total_sum >= 0) == (total > 0) else -1)
    else:
        q = total_sum >> 8
    return min(max(q, 0), 255)


def resample_axis(rows, lists):
    out = []
    for row in rows:
        out.append([[normalise(sum(w * row[n][c] for n, w in e), sum(w for _, w in e)) for c in range(3)]
                    for e in lists])
    return out


def reference(picture, w2, h2, kernel_id):
    kernel, support = KERNELS[kernel_id]
    h, w = picture.shape[:2]
    middle = resample_axis(picture.tolist(), contributors(w, w2, kernel, support))
    columns = [[middle[y][x] for y in range(h)] for x in range(w2)]
    done = resample_axis(columns, contributors(h, h2, kernel, support))
    return np.array([[done[x][y] for x in range(w2)] for y in range(h2)], dtype=np.uint8)


def main():
    tool = tool_batch.Tool(sys.argv[1])
    rng = np.random.default_rng(7)
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        src, dst = os.path.join(folder, "in.ppm"), os.path.join(folder, "out.ppm")
        # The last two shrink by more than the 1/256 steps of the weights can follow.
        for w, h, w2, h2 in [(23, 17, 61, 40), (40, 31, 9, 7), (100, 6, 2, 6), (12, 9, 12, 25), (2, 2, 5, 3),
                             (1300, 3, 2, 3), (3, 900, 3, 1)]:
            picture = rng.integers(0, 256, size=(h, w, 3), dtype=np.uint8)
            Image.fromarray(picture).save(src)
            for kernel_id in KERNELS:
                tool.run(kernel_id, w2, h2, src, dst)
                ours = np.asarray(Image.open(dst))
                if not np.array_equal(ours, reference(picture, w2, h2, kernel_id)):
                    print(f"kernel {kernel_id}, {w}x{h} to {w2}x{h2}: bytes differ")
                    failures += 1
    print("all bytes equal" if not failures else f"{failures} cases differ")
    sys.exit(1 if failures else 0)


main()
