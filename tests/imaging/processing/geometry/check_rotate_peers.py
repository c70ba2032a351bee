#!/usr/bin/python3
"""Turns, mirrors and rotations against outside truth.

- Quarter and half turns and both mirrors must equal PIL's Image.transpose byte for byte.
- The three-shear rotation (plain and blended) and the quality rotation (bilinear and
  bicubic) must equal, byte for byte, a plain model written here from the rotations' own
  arithmetic: the shears column by column as the rule states them (ours works row by row),
  the quality rotation with numpy over the whole output grid. Both sides use the C
  library's sine and cosine and the same double-precision steps.
- The quality rotation must agree with `vips rotate` (bilinear, about the image's centre)
  on a smooth picture, in its middle, where only the two resamplers' rounding and a
  sub-pixel difference of their centres remain: mean difference under 1.5 levels, largest
  at most 8 (a half-pixel shift on this picture's steepest slope, about 10 levels a pixel
  along the diagonal, is up to 5; both sides' rounding adds up to 2 more, and vips's
  bilinear weights are fixed-point).

Usage: check_rotate_peers.py ROTATE_TOOL
"""
import math
import os
import shutil
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import tool_batch  # noqa: E402
import tool_outputs  # noqa: E402

W, H = 37, 23


def noise_picture(w, h, seed):
    return np.random.default_rng(seed).integers(0, 256, (h, w, 3), dtype=np.uint8)


def smooth_picture(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    channels = [128 + 60 * np.sin(x / 9.0) * np.cos(y / 11.0), 128 + 70 * np.cos((x + y) / 13.0),
                120 + 50 * np.sin(x / 17.0 + y / 7.0)]
    return np.clip(np.round(np.dstack(channels)), 0, 255).astype(np.uint8)


def ours(tool, folder, op, source, angle=None):
    src, dst = os.path.join(folder, "in.ppm"), os.path.join(folder, "out.ppm")
    Image.fromarray(source).save(src)
    tool.run(op, src, dst, *([repr(angle)] if angle is not None else []))
    return np.asarray(Image.open(dst))


# The shear rotation, as its rule reads.
def blend(prev, cur, f):
    return np.array([min(255, max(0, (int(p) * f + int(c) * (4096 - f) + 2048) >> 12)) for p, c in
                     zip(prev, cur)], dtype=np.uint8)


def shift_line(line, count, shift, f, antialias, out, bg):
    """Writes pixel w of the line to out[w + shift] where that lies inside."""
    prev = bg
    for w in range(count):
        r = w + shift
        if 0 <= r < len(out):
            cur = line[w]
            out[r] = blend(prev, cur, f) if antialias else cur
            prev = cur
    r = shift + count
    if antialias and f > 0 and 0 <= r < len(out):
        out[r] = blend(prev, bg, f)


def shear_model(img, angle, antialias):
    bg = np.zeros(3, dtype=np.uint8)
    a = math.fmod(math.trunc(angle * 1000), 360000) / 1000
    turns = 0
    while a > 45:
        a, turns = a - 90, turns + 1
    while a < -45:
        a, turns = a + 90, turns - 1
    t_img = np.rot90(img, turns % 4)
    if a == 0:
        return t_img
    h0, w0 = t_img.shape[:2]
    th = a * math.pi / 180
    t = abs(math.sin(th / 2) / math.cos(th / 2))
    s = abs(math.sin(th))
    w1 = round(h0 * t + w0 + 1)
    dy = round((w1 - w0) * s)
    h1 = round(w1 * s + h0 + 1)
    dx = round((h1 - h0 - dy) * t)
    h2 = h1 - 2 * dy
    w2 = round(h2 * t + w1 + 1 - 2 * dx)
    first = np.zeros((h0, w1, 3), dtype=np.uint8)
    for y in range(h0):
        offset = y * t if a > 0 else (h0 - y) * t
        n = round(offset)
        f = math.trunc((offset - n) * 4096)
        shift_line(t_img[y], w0, n, f, antialias, first[y], bg)
    second = np.zeros((h2, w1, 3), dtype=np.uint8)
    for x in range(w1):
        offset = (w1 - x) * s if a > 0 else x * s
        n = round(offset)
        f = round((offset - n) * 4096)
        column = np.zeros((h2, 3), dtype=np.uint8)
        shift_line(first[:, x], h0, n - dy, f, antialias, column, bg)
        second[:, x] = column
    result = np.zeros((h2, w2, 3), dtype=np.uint8)
    for y in range(h2):
        offset = y * t if a > 0 else (h2 - y) * t
        n = round(offset)
        f = round((offset - n) * 4096)
        shift_line(second[y], w1, n - dx, f, antialias, result[y], bg)
    return result


# The quality rotation on a 3-pixel border of black, with numpy.
def cubic_weights(t):
    return [-t * (1 - t) * (1 - t), 1 - 2 * t * t + t * t * t, t * (1 + t - t * t), t * t * (t - 1)]


def quality_model(img, angle, bicubic):
    h, w = img.shape[:2]
    wp, hp = w + 6, h + 6
    th = angle * math.pi / 180
    sn, cs = math.sin(th), math.cos(th)
    wn = round(abs(sn) * (hp - 1) + abs(cs) * (wp - 1))
    hn = round(abs(cs) * (hp - 1) + abs(sn) * (wp - 1))
    cx, cy, ncx, ncy = (wp - 1) / 2, (hp - 1) / 2, (wn - 1) / 2, (hn - 1) / 2
    width, height = max(1, wn - 6), max(1, hn - 6)
    r, i = np.mgrid[0:height, 0:width].astype(np.float64)
    ddx, ddy = i + 3 - ncx, r + 3 - ncy
    sx = cx + ddx * cs - ddy * sn
    sy = cy + ddx * sn + ddy * cs
    src = img.astype(np.float64)

    def at(x, y):
        x, y = x - 3, y - 3
        inside = (x >= 0) & (x < w) & (y >= 0) & (y < h)
        v = src[np.clip(y, 0, h - 1), np.clip(x, 0, w - 1)]
        return np.where(inside[..., None], v, 0.0)

    if not bicubic:
        x0, y0 = np.floor(sx).astype(np.int64), np.floor(sy).astype(np.int64)
        fx, fy = (sx - x0)[..., None], (sy - y0)[..., None]
        p00, p10, p01, p11 = at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)
        top = p00 + (p10 - p00) * fx
        bottom = p01 + (p11 - p01) * fx
        return np.trunc(top + (bottom - top) * fy).astype(np.uint8)
    x0, y0 = np.trunc(sx).astype(np.int64), np.trunc(sy).astype(np.int64)
    wx, wy = cubic_weights(sx - x0), cubic_weights(sy - y0)
    total = np.zeros(sx.shape + (3,))
    for j in range(4):
        row = np.zeros(sx.shape + (3,))
        for k in range(4):
            row = row + wx[k][..., None] * at(x0 - 1 + k, y0 - 1 + j)
        total = total + wy[j][..., None] * row
    return np.clip(np.trunc(total), 0, 255).astype(np.uint8)


def same(name, got, expected):
    if got.shape != expected.shape:
        print(f"{name}: size {got.shape} against {expected.shape}")
        return False
    differ = np.argwhere(np.any(got != expected, axis=-1))
    if len(differ):
        y, x = differ[0]
        print(f"{name}: {len(differ)} pixels differ, first ({x}, {y}): {got[y, x]} against {expected[y, x]}")
        return False
    print(f"{name}: {got.shape[1]} x {got.shape[0]} identical")
    return True


def against_vips(tool, folder, angle):
    big = smooth_picture(160, 120)
    got = ours(tool, folder, "bilinear", big, angle).astype(np.int32)
    src, dst = os.path.join(folder, "in.ppm"), os.path.join(folder, "vips.ppm")
    Image.fromarray(big).save(src)
    # vips turns clockwise for a positive angle (rows run down the screen).
    tool_outputs.run(["vips", "rotate", "--interpolate", "bilinear", "--", src, dst, repr(-angle)], folder, sys.argv[1])
    theirs = np.asarray(Image.open(dst)).astype(np.int32)
    # Both turn about the image's centre, but canvases of different parity put it half a
    # pixel apart: the middle is compared at the whole-pixel alignment that fits best.
    half = 30
    cy, cx = got.shape[0] // 2, got.shape[1] // 2
    mine = got[cy - half:cy + half, cx - half:cx + half]
    best = None
    for oy in (-1, 0, 1):
        for ox in (-1, 0, 1):
            ty, tx = theirs.shape[0] // 2 + oy, theirs.shape[1] // 2 + ox
            diff = np.abs(mine - theirs[ty - half:ty + half, tx - half:tx + half])
            if best is None or diff.mean() < best.mean():
                best = diff
    print(f"vips rotate {angle}: mean difference {best.mean():.2f}, largest {best.max()}")
    return best.mean() < 1.5 and best.max() <= 8


def main():
    tool = tool_batch.Tool(sys.argv[1])
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        img = noise_picture(W, H, 1)
        pil = Image.fromarray(img)
        for op, how in [("ccw", Image.Transpose.ROTATE_90), ("cw", Image.Transpose.ROTATE_270),
                        ("half", Image.Transpose.ROTATE_180), ("fliph", Image.Transpose.FLIP_LEFT_RIGHT),
                        ("flipv", Image.Transpose.FLIP_TOP_BOTTOM)]:
            ok &= same(f"{op} against PIL", ours(tool, folder, op, img), np.asarray(pil.transpose(how)))
        for angle in (30, -17.25, 100, -130.5):
            for op, antialias in (("shear", False), ("shear-aa", True)):
                ok &= same(f"{op} {angle} against the model", ours(tool, folder, op, img, angle),
                           shear_model(img, angle, antialias))
        for angle in (12.5, -33, 95):
            for op, bicubic in (("bilinear", False), ("bicubic", True)):
                ok &= same(f"{op} {angle} against the model", ours(tool, folder, op, img, angle),
                           quality_model(img, angle, bicubic))
        if shutil.which("vips"):
            for angle in (12.5, -33):
                ok &= against_vips(tool, folder, angle)
        else:
            print("vips is not installed: its comparison is left out")
    sys.exit(0 if ok else 1)


main()
