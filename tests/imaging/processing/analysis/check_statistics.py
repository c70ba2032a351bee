"""Our statistics of photographs against numpy: histograms, colour count, dominant
colour and the comparison figures of a photograph and its JPEG round trip.

Usage: check_statistics.py STATS_DUMP
The photographs are ImageMagick's built-in rose, scaled with Lanczos, and the same
picture after a JPEG round trip at quality 60.
"""
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image


def figures(tool, *paths):
    out = subprocess.run([tool, *paths], check=True, capture_output=True, text=True).stdout
    lines = {}
    for line in out.splitlines():
        key, *values = line.split()
        if key == "hist":
            lines["hist " + values[0]] = [int(v) for v in values[1:]]
        else:
            lines[key] = [float(v) for v in values]
    return lines


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        photo, jpeg, back = f"{tmp}/photo.ppm", f"{tmp}/photo.jpg", f"{tmp}/back.ppm"
        subprocess.run(["convert", "rose:", "-filter", "Lanczos", "-resize", "700x460!", photo], check=True)
        subprocess.run(["convert", photo, "-quality", "60", jpeg], check=True)
        subprocess.run(["convert", jpeg, back], check=True)
        a = np.asarray(Image.open(photo).convert("RGB")).astype(np.int64)
        b = np.asarray(Image.open(back).convert("RGB")).astype(np.int64)
        ours = figures(tool, photo, back)

    r, g, bl = a[..., 0], a[..., 1], a[..., 2]
    grey = (21 * r + 71 * g + 8 * bl) // 100
    failures = []
    for name, plane in (("R", r), ("G", g), ("B", bl), ("Gray", grey)):
        want = np.bincount(plane.ravel(), minlength=256).tolist()
        if ours["hist " + name] != want:
            failures.append(f"histogram {name}")
    keys = ((r << 16) | (g << 8) | bl).ravel()
    if ours["colors"][0] != len(np.unique(keys)):
        failures.append(f"colours {ours['colors'][0]} != {len(np.unique(keys))}")
    counts = np.bincount(keys)
    best = counts.max()
    if ours["dominant"][0] != int(best / keys.size * 100):
        failures.append("dominant percentage")
    dom = ours["dominant"][1:]
    if counts[(int(dom[0]) << 16) | (int(dom[1]) << 8) | int(dom[2])] != best:
        failures.append("dominant colour is not one of the most frequent")

    d = (b - a).reshape(-1, 3)
    mse = (d.astype(np.float64) ** 2).mean(axis=0)
    rmse = np.sqrt(mse)
    psnr = np.where(mse != 0, 20 * np.log10(255 / np.where(rmse == 0, 1, rmse)), 0)
    peak = np.abs(d).max(axis=0).astype(np.float64)
    mae = np.abs(d).mean(axis=0)
    want = []
    for v in (psnr, mse, rmse, peak, mae):
        want += [v.min(), v.max()]
    got = ours["diff"]
    if not np.allclose(got[:10], want, rtol=1e-9, atol=1e-9):
        failures.append(f"comparison {got[:10]} != {want}")
    if got[10] != 0:
        failures.append("a JPEG round trip compared equal")

    for f in failures:
        print("FAIL", f)
    sys.exit(1 if failures else 0)


main()
