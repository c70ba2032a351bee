"""Our filters against outside programs, on pictures made here:
- 3 x 3 convolution, every preset and a few kernels of our own, byte for byte against
  scipy.ndimage.convolve with edge replication (mode 'nearest'; the kernel is flipped, since
  we weigh neighbours as laid out) and division truncating toward zero, then clamping;
- the Gaussian blur within 1 of ImageMagick's -gaussian-blur with the same radius (the
  kernel's reach) and sigma, edges repeated;
- grey-ranked morphology: the grey levels of our result are scipy's grey dilation, erosion,
  opening and closing of the picture's grey levels (and every colour is taken over whole);
- the magic wand's mask against the 4-connected component of scipy.ndimage.label holding
  the seed, and its global form against the match itself.

Usage: check_filters_peers.py FILTERS_TOOL
"""
import math
import os
import shutil
import sys
import tempfile

import numpy as np
from scipy import ndimage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import tool_batch  # noqa: E402
import tool_outputs  # noqa: E402

TOOL = sys.argv[1]
FILTERS = tool_batch.Tool(TOOL)
WORK = tempfile.mkdtemp(prefix="tolvane_filters_")
failures = []


def write_ppm(path, rgb):
    h, w, _ = rgb.shape
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(rgb.astype(np.uint8).tobytes())


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # Four header fields, each ended by one whitespace byte; the pixels follow.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end + 1
    w, h = int(fields[1]), int(fields[2])
    return np.frombuffer(data[at:at + w * h * 3], dtype=np.uint8).reshape(h, w, 3).copy()


def ours(args, rgb):
    src, dst = os.path.join(WORK, "in.ppm"), os.path.join(WORK, "out.ppm")
    write_ppm(src, rgb)
    FILTERS.run(*args, src, dst)
    return read_ppm(dst)


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + (" " + detail if detail else ""))
    if not ok:
        failures.append(name)


def grey(rgb):
    r, g, b = (rgb[..., i].astype(np.int64) for i in range(3))
    return (21 * r + 71 * g + 8 * b) // 100


rng = np.random.default_rng(20261212)
noise = rng.integers(0, 256, size=(67, 89, 3), dtype=np.uint8)
yy, xx = np.mgrid[0:120, 0:160]
smooth = np.stack([(128 + 100 * np.sin(xx / 9.0) * np.cos(yy / 13.0)),
                   (xx * 255 // 159), (yy * 255 // 119)], axis=-1).astype(np.uint8)
smooth[40:80, 50:110] = [250, 30, 90]

# Convolution.
kernels = {
    "none": ([0, 0, 0, 0, 1, 0, 0, 0, 0], 0), "blur": ([1] * 9, 9), "edge": ([1, 1, 1, 1, -8, 1, 1, 1, 1], 1),
    "emboss": ([-1, 0, 1, -1, 1, 1, -1, 0, 1], 1), "highpass1": ([0, -1, 0, -1, 5, -1, 0, -1, 0], 1),
    "highpass2": ([-1, -1, -1, -1, 9, -1, -1, -1, -1], 1), "highpass3": ([1, -2, 1, -2, 5, -2, 1, -2, 1], 1),
    "lowpass1": ([1] * 9, 10), "lowpass2": ([1, 2, 1, 2, 4, 2, 1, 2, 1], 16),
    "lopsided/7": ([3, -1, 2, -4, 9, 1, 2, 0, -3], 7), "negative divisor": ([0, 1, 0, 1, -2, 1, 0, 2, 0], -3),
    "beyond 32 bits": ([1 << 28] * 4 + [-(1 << 29)] + [1 << 28] * 4, 1 << 30),
}
for name, (values, divisor) in kernels.items():
    kernel = np.array(values, dtype=np.int64).reshape(3, 3)
    d = divisor or 1
    want = np.empty_like(noise)
    for c in range(3):
        s = ndimage.convolve(noise[..., c].astype(np.int64), kernel[::-1, ::-1], mode="nearest")
        q = np.sign(s) * np.sign(d) * (np.abs(s) // abs(d))
        want[..., c] = np.clip(q, 0, 255)
    got = ours(["conv"] + values + [divisor], noise)
    check("convolution " + name, np.array_equal(got, want), "%d bytes differ" % np.count_nonzero(got != want))

# Gaussian blur.
def reach(radius):
    g = [math.exp(-((k / radius) ** 2) / 2) for k in range(-100, 101)]
    total = sum(g)
    w = [round(v * 65536 / total) for v in g]
    n = 100
    while n > 1 and w[100 + n] == 0 and w[100 - n] == 0:
        n -= 1
    return n


for radius in (1.0, 2.0, 3.5):
    n = reach(radius)
    src, dst = os.path.join(WORK, "smooth.ppm"), os.path.join(WORK, "im.ppm")
    write_ppm(src, smooth)
    tool_outputs.run(["convert", src, "-virtual-pixel", "edge", "-gaussian-blur", "%dx%g" % (n, radius),
                      "-depth", "8", dst], WORK, TOOL)
    theirs = read_ppm(dst).astype(int)
    got = ours(["blur", radius], smooth).astype(int)
    diff = np.abs(got - theirs)
    check("gaussian blur radius %g" % radius, diff.max() <= 1, "max %d, mean %.3f" % (diff.max(), diff.mean()))

# Morphology.
levels = rng.integers(0, 6, size=(53, 71))
palette = rng.integers(0, 256, size=(6, 3), dtype=np.uint8)
blocky = palette[levels]
for window, op, peer in ((1, 0, ndimage.grey_dilation), (2, 1, ndimage.grey_erosion),
                         (1, 2, ndimage.grey_opening), (3, 3, ndimage.grey_closing)):
    size = 2 * window + 1
    got = ours(["morph", window, op], blocky)
    want = peer(grey(blocky), size=(size, size), mode="nearest")
    colours_kept = {tuple(p) for p in got.reshape(-1, 3)} <= {tuple(p) for p in blocky.reshape(-1, 3)}
    check("morphology op %d window %d" % (op, window), np.array_equal(grey(got), want) and colours_kept)

# Magic wand.
# Blobs of two colours, 3 x 3 pixels to a cell, the first just common enough to make long
# winding areas with holes, and a little noise on every pixel.
cells = (rng.random((21, 28)) < 0.4).astype(int).repeat(3, axis=0).repeat(3, axis=1)[:61, :83]
spots = palette[cells].astype(int) + rng.integers(-2, 3, size=(61, 83, 3))
spots = np.clip(spots, 0, 255).astype(np.uint8)
for (x, y, tolerance) in ((5, 7, 4), (40, 30, 3), (0, 0, 255), (82, 60, 0)):
    seed = spots[y, x].astype(int)
    match = np.all(np.abs(spots.astype(int) - seed) <= tolerance, axis=-1)
    labels, _ = ndimage.label(match, structure=[[0, 1, 0], [1, 1, 1], [0, 1, 0]])
    want = labels == labels[y, x]
    got = ours(["wand", x, y, tolerance], spots)[..., 0] == 255
    check("wand %d,%d tolerance %d" % (x, y, tolerance), np.array_equal(got, want),
          "%d pixels selected" % np.count_nonzero(got))
    got = ours(["wandglobal", x, y, tolerance], spots)[..., 0] == 255
    check("global wand %d,%d tolerance %d" % (x, y, tolerance), np.array_equal(got, match))

shutil.rmtree(WORK)
sys.exit(1 if failures else 0)
