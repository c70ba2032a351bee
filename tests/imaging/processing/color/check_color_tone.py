"""The colour and tone workers against independent arithmetic: the negative against PIL's
ImageOps.invert on a photograph, the equalisation and gamma tables against numpy, and the
colour models against Python's colorsys as far as their rounding allows.

Usage: check_color_tone.py COLOR_TOOL
"""
import colorsys
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageOps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import tool_batch  # noqa: E402

tool = sys.argv[1]
color = tool_batch.Tool(tool)
failures = []


def table(*args):
    return np.array([int(v) for v in color.run(*args).split()], dtype=np.int64)


def check(name, ok, detail=""):
    if not ok:
        failures.append(f"{name}: {detail}")


# Negative: a photograph-like image with every byte value present.
with tempfile.TemporaryDirectory() as d:
    rng = np.random.default_rng(7)
    pixels = rng.integers(0, 256, size=(61, 83, 3), dtype=np.uint8)
    pixels[0, :, :] = np.arange(83 * 3, dtype=np.int64).reshape(83, 3) % 256
    src, ours = os.path.join(d, "in.ppm"), os.path.join(d, "out.ppm")
    Image.fromarray(pixels, "RGB").save(src)
    color.run("negative", src, ours)
    theirs = np.asarray(ImageOps.invert(Image.open(src)))
    check("negative", np.array_equal(np.asarray(Image.open(ours)), theirs))

# Gamma: round half to even of 255 x (i / 255) ^ (1 / gamma), held to 0..255.
i = np.arange(256, dtype=np.float64)
for gamma in (0.3, 0.45, 1.0, 1.8, 2.2, 4.0):
    expected = np.clip(np.rint(255 * (i / 255) ** (1 / gamma)), 0, 255).astype(np.int64)
    got = table("gamma-table", str(gamma))
    check(f"gamma {gamma}", np.array_equal(got, expected), f"differs at {np.nonzero(got != expected)[0][:8]}")

# Equalisation: T1 stretches Lo..255 to 0..255, T2 0..Hi to 0..255, each rounded half to even.
for lo, hi in ((0, 255), (10, 200), (253, 254), (100, 1), (0, 1), (255, 255)):
    d_ = 255 - lo if lo != 255 else 1
    t1 = np.clip(np.rint((i - lo) / d_ * 255), 0, 255).astype(np.int64)
    t2 = np.clip(np.rint(i / max(hi, 1) * 255), 0, 255).astype(np.int64)
    expected = t2[t1]
    got = table("equalize-table", str(lo), str(hi))
    check(f"equalize {lo} {hi}", np.array_equal(got, expected), f"differs at {np.nonzero(got != expected)[0][:8]}")

# Colour models on a grid of colours, with HSL offsets that push past the ends.
rng = np.random.default_rng(11)
colours = [(r, g, b) for r in range(0, 256, 17) for g in range(0, 256, 17) for b in range(0, 256, 51)]
offsets = rng.uniform(-0.6, 1.2, size=(len(colours), 3))
lines = "".join(f"{r} {g} {b} {o[0]!r} {o[1]!r} {o[2]!r}\n" for (r, g, b), o in zip(colours, offsets))
# The models read their colours from standard input, which a batch reads its cases from.
models = subprocess.run([tool, "models"], input=lines, capture_output=True, text=True, check=True).stdout
rows = [line.split() for line in models.splitlines()]
check("models count", len(rows) == len(colours), f"{len(rows)} rows for {len(colours)} colours")
off_by_one = 0
for (r, g, b), o, row in zip(colours, offsets, rows):
    h, s, l = (float(v) for v in row[:3])
    H, S, V, hr, hg, hb, vr, vg, vb = (int(v) for v in row[3:])
    th, tl, ts = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
    check(f"HSL of {r},{g},{b}", abs(h - th) < 1e-12 and abs(s - ts) < 1e-12 and abs(l - tl) < 1e-12,
          f"{h} {s} {l} against {th} {ts} {tl}")
    # Held to 0..1 (a hue past a turn stays red), then truncated per channel.
    nh, ns, nl = (min(max(v, 0.0), 1.0) for v in (h + o[0], s + o[1], l + o[2]))
    expected = [min(max(int(c * 255), 0), 255) for c in colorsys.hls_to_rgb(nh, nl, ns)]
    diff = max(abs(a - e) for a, e in zip((hr, hg, hb), expected))
    check(f"HSL2RGB of {r},{g},{b}", diff <= 1, f"{hr},{hg},{hb} against {expected}")
    off_by_one += diff == 1
    # HSV works on channels rounded to 0..99 steps: colorsys on those steps, truncated.
    q = [round(c / 255 * 99) for c in (r, g, b)]
    qh, qs, qv = colorsys.rgb_to_hsv(*(c / 99 for c in q))
    check(f"V of {r},{g},{b}", V == round(qv * 99), f"{V} against {qv * 99}")
    check(f"S of {r},{g},{b}", abs(S - qs * 99) < 1, f"{S} against {qs * 99}")
    if S:
        d_h = abs(H - qh * 360) % 360
        check(f"H of {r},{g},{b}", min(d_h, 360 - d_h) < 1, f"{H} against {qh * 360}")
    # Back to RGB: within the error of the 0..99 steps.
    check(f"HSV2RGB of {r},{g},{b}", max(abs(a - c) for a, c in zip((vr, vg, vb), (r, g, b))) <= 8,
          f"{vr},{vg},{vb}")
# Truncation against float noise may differ by one at exact integers, and only rarely.
check("HSL2RGB off by one", off_by_one * 100 <= len(colours), f"{off_by_one} of {len(colours)}")

for f in failures[:20]:
    print(f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
