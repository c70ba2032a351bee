#!/usr/bin/python3
"""The filtered resampler against PIL and vips, at a quarter and at twice the size.

Our end pixels align (destination i sits at i (W - 1) / (W2 - 1) in the source), the peers
centre their pixels (i at (i + 0.5) W / W2 - 0.5), so each comparison first takes that
difference away:
- PIL is given the box that puts its samples where ours are; it then runs the same kernel
  on the same positions, and the images are compared pixel by pixel on a smooth picture.
- vips has no such box: it resizes a linear ramp, which every kernel here reproduces
  exactly at the sampling position, so ours must equal vips's value moved along the ramp
  by the difference of the two positions.
Pixels whose window reaches the image's edge are left out: ours mirrors there, the peers
clip and renormalise.

Tolerance, in levels of 8 bits: every pass of ours divides truncating, so each may lie up
to 1 below the exact value and the second inherits the first's shortfall (together under
2); the peers round each of their steps by up to 1/2 (PIL's two passes; at a quarter, vips
shrinks by a box of 2 before its kernel), together under 1; and our weights, integers in
1/256 each off by up to 1/2, move a pixel of these slowly varying pictures by well under a
level (taps x 1/2 x the values' local spread, over a total of 256), and not at all on the
ramp, whose every pixel the kernel reproduces. So 3.

Usage: check_resample_peers.py RESAMPLE_TOOL
"""
import os
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import tool_batch  # noqa: E402
import tool_outputs  # noqa: E402

TOLERANCE = 3
W, H = 120, 80
PAD = 16
# Our filter ordinals with the peers' matching kernels and support radii.
KERNELS = [(5, Image.LANCZOS, "lanczos3", 3), (1, Image.BILINEAR, "linear", 1)]


def ours(tool, folder, filter_id, w2, h2, source):
    src, dst = os.path.join(folder, "in.ppm"), os.path.join(folder, "ours.ppm")
    Image.fromarray(source).save(src)
    tool.run(filter_id, w2, h2, src, dst)
    return np.asarray(Image.open(dst), dtype=np.int32)


def positions(n, n2):
    i = np.arange(n2, dtype=np.float64)
    return i * (n - 1) / (n2 - 1), (i + 0.5) * n / n2 - 0.5


def interior(n, n2, support):
    # Destination indices whose window stays inside the source.
    reach = support * max(1.0, (n - 1) / (n2 - 1)) + 1
    part, _ = positions(n, n2)
    return (part - reach >= 0) & (part + reach <= n - 1)


def smooth_picture():
    y, x = np.mgrid[0:H, 0:W].astype(np.float64)
    channels = [128 + 60 * np.sin(x / 9.0) * np.cos(y / 11.0), 128 + 70 * np.cos((x + y) / 13.0),
                120 + 50 * np.sin(x / 17.0 + y / 7.0)]
    return np.clip(np.round(np.dstack(channels)), 0, 255).astype(np.uint8)


# Whole-number slopes, so that the source holds the ramp exactly.
def ramp_picture():
    y, x = np.mgrid[0:H, 0:W]
    return np.dstack([20 + x, 20 + 2 * y, 20 + x + y]).astype(np.uint8), (1, 0, 1), (0, 2, 1)


def check(name, got, expected, keep):
    diff = np.abs(got - expected)[keep]
    worst = diff.max()
    print(f"{name}: {keep.sum()} pixels, largest difference {worst:.2f}")
    return worst <= TOLERANCE


def main():
    tool = tool_batch.Tool(sys.argv[1])
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        smooth = smooth_picture()
        ramp, dx, dy = ramp_picture()
        for w2, h2 in [(W // 4, H // 4), (W * 2, H * 2)]:
            for filter_id, pil_filter, vips_kernel, support in KERNELS:
                keep = np.outer(interior(H, h2, support), interior(W, w2, support))
                mine = ours(tool, folder, filter_id, w2, h2, smooth)
                # PIL takes no box reaching outside the image: it gets a padded copy, whose
                # padding only the left-out edge pixels see.
                kx, ky = (W - 1) / (w2 - 1), (H - 1) / (h2 - 1)
                x0, y0 = PAD + 0.5 - 0.5 * kx, PAD + 0.5 - 0.5 * ky
                padded = Image.fromarray(np.pad(smooth, ((PAD, PAD), (PAD, PAD), (0, 0)), mode="reflect"))
                pil = np.asarray(padded.resize((w2, h2), pil_filter, box=(x0, y0, x0 + w2 * kx, y0 + h2 * ky)),
                                 dtype=np.int32)
                ok &= check(f"PIL {vips_kernel} to {w2}x{h2}", mine, pil, keep)

                mine = ours(tool, folder, filter_id, w2, h2, ramp)
                src, dst = os.path.join(folder, "in.ppm"), os.path.join(folder, "vips.ppm")
                Image.fromarray(ramp).save(src)
                tool_outputs.run(["vips", "resize", src, dst, str(w2 / W), "--vscale", str(h2 / H), "--kernel",
                                  vips_kernel], folder, sys.argv[1])
                vips = np.asarray(Image.open(dst), dtype=np.float64)
                (px, cx), (py, cy) = positions(W, w2), positions(H, h2)
                shift = np.dstack([dx[c] * (px - cx)[None, :] + dy[c] * (py - cy)[:, None] for c in range(3)])
                ok &= check(f"vips {vips_kernel} to {w2}x{h2}", mine, vips + shift, keep)
    sys.exit(0 if ok else 1)


main()
