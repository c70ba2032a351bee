#!/usr/bin/python3
"""The frequency-domain image against numpy.fft.fft2 of the same centred input.

ImageMagick makes a 100 x 60 picture. The transform of each
channel must equal numpy's fft2 of the channel divided by its largest value, placed at the
centre of a 128 x 128 black square, with every value at odd row + column negated, scaled
by 1 / N (unitary in both directions); the image back from the transform must be within
one grey level of the original with each channel stretched to 0 .. 255, and the spectrum picture must be brightest at the centre.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    w, h = int(fields[1]), int(fields[2])
    at += 1  # the single whitespace after the largest value
    return np.frombuffer(data[at:at + w * h * 3], dtype=np.uint8).reshape(h, w, 3)


def stretched(channel):
    """Each channel comes back stretched to 0 .. 255 on its own."""
    lo, hi = channel.min(), channel.max()
    return (channel - lo) * 255 / (hi - lo)


def main():
    tool = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'in.ppm')
        subprocess.run(['convert', '-seed', '7', '-size', '100x60', 'plasma:fractal', '-auto-level',
                        '-depth', '8', 'ppm:' + src], check=True)
        rgb = read_ppm(src).astype(np.float64)
        grey = (21 * rgb[:, :, 0].astype(np.int64) + 71 * rgb[:, :, 1].astype(np.int64)
                + 8 * rgb[:, :, 2].astype(np.int64)) // 100
        for mode, channels in (('rgb', [rgb[:, :, 0], rgb[:, :, 1], rgb[:, :, 2]]), ('grey', [grey])):
            out = os.path.join(tmp, mode)
            n, ox, oy = map(int, subprocess.run([tool, src, mode, out], check=True, capture_output=True,
                                                text=True).stdout.split())
            if (n, ox, oy) != (128, 14, 34):
                failures.append(f'{mode}: square {n} at ({ox}, {oy})')
                continue
            planes = np.fromfile(out + '.planes', dtype=np.float32).reshape(len(channels), n, 2, n)
            sign = np.fromfunction(lambda i, j: 1 - 2 * ((i + j) % 2), (n, n))
            for k, channel in enumerate(channels):
                square = np.zeros((n, n))
                square[oy:oy + 60, ox:ox + 100] = channel / max(channel.max(), 1)
                want = np.fft.fft2((square * sign).astype(np.float32)) / n
                got = planes[k, :, 0, :].astype(np.float64) + 1j * planes[k, :, 1, :]
                err = np.abs(got - want).max() / np.abs(want).max()
                print(f'{mode} plane {k}: relative error {err:.2e}')
                if err > 1e-5:
                    failures.append(f'{mode} plane {k}: relative error {err}')
            back = read_ppm(out + '.inverse.ppm').astype(np.int64)
            want_back = [stretched(np.asarray(c, dtype=np.float64)) for c in channels]
            want_back = np.stack(want_back if mode == 'rgb' else want_back * 3, axis=2)
            diff = np.abs(back - want_back).max()
            print(f'{mode} round trip: largest difference {diff:.2f}')
            if diff > 1:
                failures.append(f'{mode} round trip: largest difference {diff}')
            spectrum = read_ppm(out + '.spectrum.ppm')
            for c in range(3):
                if spectrum[n // 2, n // 2, c] != spectrum[:, :, c].max():
                    failures.append(f'{mode} spectrum channel {c}: centre is not the brightest')
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
