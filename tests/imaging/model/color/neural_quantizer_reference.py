#!/usr/bin/env python3
"""An independent, straightforward port of the neural-network quantiser's integer
arithmetic (learning, the green index and the search), run on the fixtures of CASES; the
palette and every pixel's index must equal what quantizer_palette_dump prints.

Usage: neural_quantizer_reference.py QUANTIZER_PALETTE_DUMP
"""
import os
import subprocess
import sys
import tempfile

# (width, height, colours, way): "quantizer" goes through the quantiser's choice of way,
# "network" builds the network directly for the colour counts the quantiser gives to median
# cut. Images of fewer pixels than the walk's step make the walk wrap past the last row.
CASES = [
    (64, 64, 256, "quantizer"),
    (12, 12, 128, "quantizer"),
    (20, 20, 128, "quantizer"),
    (30, 16, 256, "quantizer"),
    (23, 7, 12, "network"),  # 8 to 15 colours: no neighbour ever moves
]
INT_MAX = 2147483647


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def i32(v):
    """Wraps to a signed 32-bit value."""
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def fixture(w, h):
    """Pixels (b, g, r) row by row from the top: gradients with a deterministic texture."""
    pixels = []
    seed = 2024
    for y in range(h):
        for x in range(w):
            seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
            t = (seed >> 24) % 23
            pixels.append(((x * 4 + t) % 256, (y * 4 + 3 * t) % 256, ((x ^ y) * 4 + 5 * t) % 256))
    return pixels


def sample_factor(n):
    if n < 2000:
        return 1
    v = round((n - 2000) * 13 / 148000 + 2)  # Python rounds halves to even
    return max(1, min(30, v))


def quantise(pixels, w, h, ncol):
    net_size = ncol
    init_rad = net_size >> 3
    init_radius = init_rad << 6
    length_count = w * h * 3
    factor = sample_factor(w * h)
    neurons = [[i * 4096 // net_size] * 3 + [0] for i in range(net_size)]  # b, g, r, index
    freq = [65536 // net_size] * net_size
    bias = [0] * net_size
    rad_power = [0] * init_rad

    def contest(b, g, r):
        best = best_bias = INT_MAX
        best_pos = best_bias_pos = -1
        for i in range(net_size):
            n = neurons[i]
            dist = abs(n[0] - b) + abs(n[1] - g) + abs(n[2] - r)
            bias_dist = dist - ((bias[i] & 0xFFFFFFFF) >> 12)
            beta_freq = freq[i] >> 10
            freq[i] -= beta_freq
            bias[i] = i32(bias[i] + (beta_freq << 10))
            if dist < best:
                best, best_pos = dist, i
            if bias_dist < best_bias:
                best_bias, best_bias_pos = bias_dist, i
        freq[best_pos] += 64
        bias[best_pos] = i32(bias[best_pos] - 65536)
        return best_bias_pos

    alpha_dec = 30 + (factor - 1) // 3
    sample_pixels = length_count // (3 * factor)
    delta = sample_pixels // 100 or 1
    alpha = 1024
    radius = init_radius
    rad = radius >> 6
    if rad <= 1:
        rad = 0
    for k in range(rad):
        rad_power[k] = ((rad * rad - k * k) * 256 // (rad * rad)) * 1024
    step = 503
    for p in (499, 491, 487):
        if length_count % p != 0:
            step = p
            break

    pos = 0
    for i in range(1, sample_pixels + 1):
        pb, pg, pr = pixels[(pos // w) % h * w + pos % w]
        b, g, r = pb * 16, pg * 16, pr * 16
        j = contest(b, g, r)
        n = neurons[j]
        n[0] -= tdiv((n[0] - b) * alpha, 1024)
        n[1] -= tdiv((n[1] - g) * alpha, 1024)
        n[2] -= tdiv((n[2] - r) * alpha, 1024)
        if rad:
            lo, hi = max(j - rad, -1), min(j + rad, net_size)
            up, down, k = j + 1, j - 1, 1
            while up < hi or down > lo:
                a = rad_power[k]
                k += 1
                for q in ((up,) if up < hi else ()) + ((down,) if down > lo else ()):
                    m = neurons[q]
                    m[0] -= tdiv((m[0] - b) * a, 262144)
                    m[1] -= tdiv((m[1] - g) * a, 262144)
                    m[2] -= tdiv((m[2] - r) * a, 262144)
                if up < hi:
                    up += 1
                if down > lo:
                    down -= 1
        pos += step
        if pos >= w * h:
            pos -= w * h
        if i % delta == 0:
            alpha -= alpha // alpha_dec
            radius -= radius // 30
            rad = radius >> 6
            if rad <= 1:
                rad = 0
            for k in range(rad):
                rad_power[k] = alpha * ((rad * rad - k * k) * 256 // (rad * rad))

    for i, n in enumerate(neurons):
        n[0] >>= 4
        n[1] >>= 4
        n[2] >>= 4
        n[3] = i
    palette = [tuple(n[:3]) for n in neurons]

    net_index = [0] * 256
    previous, start = 0, 0
    for i in range(net_size):
        small = min(range(i, net_size), key=lambda q: (neurons[q][1], q))
        neurons[i], neurons[small] = neurons[small], neurons[i]
        value = neurons[i][1]
        if value != previous:
            net_index[previous] = (start + i) >> 1
            for v in range(previous + 1, value):
                net_index[v] = i
            previous, start = value, i
    net_index[previous] = (start + net_size - 1) >> 1
    for v in range(previous + 1, 256):
        net_index[v] = net_size - 1

    def search(b, g, r):
        best_d, best = 1000, -1
        i = net_index[g]
        j = i - 1
        while i < net_size or j >= 0:
            for side in (0, 1):
                if side == 0 and i < net_size:
                    n = neurons[i]
                    d = n[1] - g
                    if d >= best_d:
                        i = net_size
                        continue
                    i += 1
                elif side == 1 and j >= 0:
                    n = neurons[j]
                    d = g - n[1]
                    if d >= best_d:
                        j = -1
                        continue
                    j -= 1
                else:
                    continue
                d = abs(d) + abs(n[0] - b)
                if d < best_d:
                    d += abs(n[2] - r)
                    if d < best_d:
                        best_d, best = d, n[3]
        return best

    return palette, [search(*p) for p in pixels]


def compare(w, h, ncol, way, dump):
    """None when the product agrees with the port, otherwise the first difference."""
    pixels = fixture(w, h)
    if way == "quantizer":
        assert len(set(pixels)) > ncol, "the fixture must not take the exact-colours way"
    with tempfile.NamedTemporaryFile(suffix=".bgr", delete=False) as f:
        f.write(bytes(c for p in pixels for c in p))
        path = f.name
    try:
        out = subprocess.run([dump, path, str(w), str(h), str(ncol), way], check=True,
                             capture_output=True, text=True).stdout.split("\n")
    finally:
        os.unlink(path)
    ours_palette = [tuple(int(v) for v in line.split()) for line in out[:ncol]]
    ours_index = [int(v) for v in out[ncol:] if v]
    palette, index = quantise(pixels, w, h, ncol)
    bad = [i for i in range(ncol) if palette[i] != ours_palette[i]]
    if bad:
        return (f"{len(bad)} palette entries differ, first {bad[0]}: reference {palette[bad[0]]}, "
                f"product {ours_palette[bad[0]]}")
    if index != ours_index:
        first = next(i for i in range(len(index)) if index[i] != ours_index[i])
        return f"pixel {first}: reference index {index[first]}, product {ours_index[first]}"
    return None


def main():
    failed = 0
    for w, h, ncol, way in CASES:
        problem = compare(w, h, ncol, way, sys.argv[1])
        print(f"{w} x {h}, {ncol} colours ({way}): {problem or 'palette and indices identical'}")
        failed += problem is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
