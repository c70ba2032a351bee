"""Row layouts of the rasters, checked against numpy's packing of the same pixels.

Runs the dump program given as the first argument into a temporary folder and compares
every file byte for byte: rows DWORD-aligned with zero padding, 1-bit pixels most
significant bit first, 16-bit grey little-endian, 24-bit pixels blue-green-red; the
framework bitmap's buffer holds the same rows bottom row first.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

WIDTH, HEIGHT = 37, 5


def pixels(fmt):
    x = np.arange(WIDTH)[None, :]
    y = np.arange(HEIGHT)[:, None]
    if fmt == "rk1g":
        return ((x * 7 + y * 3) % 5 < 2).astype(np.uint8)
    if fmt in ("rk8p", "rk8g"):
        return ((x * 37 + y * 11) & 255).astype(np.uint8)
    if fmt == "rk16g":
        return ((x * 4099 + y * 257 + 1) & 0xFFFF).astype(np.uint16)
    red = (x * 13 + y) & 255
    green = (x * 5 + y * 17) & 255
    blue = (x + y * 29) & 255
    return np.stack(np.broadcast_arrays(red, green, blue), axis=-1).astype(np.uint8)


def expected_rows(fmt):
    p = pixels(fmt)
    bits = {"rk1g": 1, "rk8p": 8, "rk8g": 8, "rk16g": 16, "rk24RGB": 24}[fmt]
    if fmt == "rk1g":
        rows = np.packbits(p, axis=1, bitorder="big")
    elif fmt == "rk16g":
        rows = p.astype("<u2").view(np.uint8).reshape(HEIGHT, -1)
    elif fmt == "rk24RGB":
        rows = p[:, :, ::-1].reshape(HEIGHT, -1)  # blue, green, red
    else:
        rows = p
    row_len = ((WIDTH * bits + 31) // 32) * 4
    padded = np.zeros((HEIGHT, row_len), np.uint8)
    padded[:, : rows.shape[1]] = rows
    return padded


def main():
    failures = 0
    checked = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.argv[1], folder], check=True)
        for storage in ("memory", "file", "framework"):
            for fmt in ("rk1g", "rk8p", "rk8g", "rk16g", "rk24RGB"):
                if storage == "framework" and fmt == "rk16g":
                    continue
                want = expected_rows(fmt)
                cases = [(f"{storage}_{fmt}.bin", want)]
                if storage == "framework":
                    cases.append((f"{storage}_{fmt}_buffer.bin", want[::-1]))
                for name, rows in cases:
                    got = np.fromfile(os.path.join(folder, name), np.uint8)
                    checked += 1
                    if got.tobytes() != rows.tobytes():
                        failures += 1
                        print(f"{name}: layout differs", file=sys.stderr)
        leftovers = [f for f in os.listdir(folder) if not f.endswith(".bin")]
        if leftovers:
            failures += 1
            print(f"temporary files left behind: {leftovers}", file=sys.stderr)
    print(f"{checked} layouts checked, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
