#!/usr/bin/python3
"""Measures the beacon generator's audio with numpy, from outside the C++ code.

Usage: check_generator_audio.py PATH_TO_generator_audio_dump

Everything expected is worked out here from the keying rules, not read from the generator:
  * each of the 18 tones, held for a second, has the frequency that its whole-step phase
    increment round(f * 32768 / rate) gives, within 0.05 Hz, at both speeds, at measured
    (non-integer) rates, and in reverse keying, where the tones are visited the other way;
  * a stream of symbols at a fractional number of samples per symbol changes tone exactly at
    the expected samples, without drift, and keeps its phase at every change of tone.
"""

import math
import os
import random
import subprocess
import sys
import tempfile

import numpy as np

FAST_BAUD = 12000 / 2046  # 5.86 Bd
SLOW_BAUD = 12000 / 8195  # 1.46 Bd
FAST_SPACING = 11.71875
SLOW_SPACING = 2.9296875
CENTRE = 1700.0
TONES = 18
PHASE_STEPS = 32768  # one cycle of the generator's phase
AMPLITUDE = 32000

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok     " if ok else "FAILED ") + name + (": " + detail if detail else ""))


def increments(rate, spacing):
    """Phase step per sample of each tone, lowest first."""
    f = CENTRE - 8.5 * spacing
    steps = []
    for _ in range(TONES):
        steps.append(math.floor(f * PHASE_STEPS / rate + 0.5))
        f += spacing
    return steps


def tones_visited(symbols, reverse):
    tone, visited = 0, []
    for s in symbols:
        tone = (tone - 2 - s) % TONES if reverse else (tone + s + 2) % TONES
        visited.append(tone)
    return visited


def render(dumper, workdir, rate, baud, spacing, reverse, hold, symbols):
    path = os.path.join(workdir, "samples.raw")
    args = [dumper, path, repr(rate), repr(baud), repr(spacing), repr(CENTRE), str(int(reverse)), str(hold)]
    subprocess.run(args + [str(s) for s in symbols], check=True)
    return np.fromfile(path, dtype="<i2").astype(np.float64)


def frequency(x, rate):
    """Peak of a Hann-windowed, zero-padded spectrum, refined by a parabola through the
    log magnitudes of the three highest bins."""
    size = 1 << int(math.ceil(math.log2(16 * len(x))))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), size))
    k = int(np.argmax(spectrum[1:-1])) + 1
    a, b, c = np.log(spectrum[k - 1 : k + 2])
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    return (k + offset) * rate / size


def fit_phase(x, step, origin):
    """Least-squares amplitude and phase (radians) of x = R sin(step * (n - origin) + phase),
    with the residual's RMS."""
    n = np.arange(len(x)) - origin
    basis = np.column_stack([np.sin(step * n), np.cos(step * n)])
    (s, c), *_ = np.linalg.lstsq(basis, x, rcond=None)
    residual = x - basis @ np.array([s, c])
    return math.hypot(s, c), math.atan2(c, s), float(np.sqrt(np.mean(residual**2)))


def wrap(angle):
    return (angle + math.pi) % (2 * math.pi) - math.pi


def check_tones(dumper, workdir):
    cases = [
        (48000.0, FAST_BAUD, FAST_SPACING, False),
        (48000.0, SLOW_BAUD, SLOW_SPACING, False),
        (48000.25, FAST_BAUD, FAST_SPACING, False),
        (48000.25, SLOW_BAUD, SLOW_SPACING, False),
        (48000.25, FAST_BAUD, FAST_SPACING, True),
        (44100.0, SLOW_BAUD, SLOW_SPACING, False),
    ]
    for rate, baud, spacing, reverse in cases:
        name = f"tones at {rate} Hz, {baud:.3f} Bd{' reversed' if reverse else ''}"
        hold = round(rate)  # one second per tone
        symbols = [15] * TONES
        visited = tones_visited(symbols, reverse)
        x = render(dumper, workdir, rate, baud, spacing, reverse, hold, symbols)
        assert sorted(visited) == list(range(TONES))
        check(name + ": length", len(x) == hold * TONES, f"{len(x)} samples")
        steps = increments(rate, spacing)
        worst_exact, worst_nominal = 0.0, 0.0
        for i, tone in enumerate(visited):
            measured = frequency(x[i * hold : (i + 1) * hold], rate)
            exact = steps[tone] * rate / PHASE_STEPS
            nominal = CENTRE + (tone - 8.5) * spacing
            worst_exact = max(worst_exact, abs(measured - exact))
            worst_nominal = max(worst_nominal, abs(measured - nominal))
        check(name + ": frequencies", worst_exact <= 0.05, f"worst error {worst_exact:.4f} Hz")
        # The whole-step increment may miss the nominal tone by up to half a step.
        bound = rate / PHASE_STEPS / 2 + 0.05
        check(name + ": near nominal", worst_nominal <= bound, f"worst {worst_nominal:.3f} Hz of {bound:.3f}")


def check_stream(dumper, workdir):
    rate = 48000.3
    count = 200
    for reverse in (False, True):
        name = f"stream at {rate} Hz, {FAST_BAUD:.3f} Bd{' reversed' if reverse else ''}"
        generator = random.Random(1700 + reverse)
        symbols = [generator.randrange(16) for _ in range(count)]
        x = render(dumper, workdir, rate, FAST_BAUD, FAST_SPACING, reverse, 0, symbols)
        length = math.floor(rate * 1000 / FAST_BAUD + 0.5)  # milli-samples per symbol
        bounds = [-(-k * length // 1000) for k in range(count + 1)]  # ceil(k * length / 1000)
        check(name + ": total length", len(x) == bounds[-1], f"{len(x)} samples, expected {bounds[-1]}")
        if len(x) != bounds[-1]:
            continue
        steps = increments(rate, FAST_SPACING)
        radians = [2 * math.pi * steps[t] / PHASE_STEPS for t in tones_visited(symbols, reverse)]
        window = 512
        worst_jump, worst_residual, worst_amplitude = 0.0, 0.0, 0.0
        # Phase before the first sample is 0: the first sample is one step in.
        previous_phase = 0.0
        for k, step in enumerate(radians):
            start, end = bounds[k], bounds[k + 1]
            amplitude, first_phase, residual = fit_phase(x[start : start + window], step, 0)
            jump = wrap(first_phase - (previous_phase + step))
            amplitude_end, previous_phase, residual_end = fit_phase(x[end - window : end], step, window - 1)
            worst_jump = max(worst_jump, abs(jump))
            worst_residual = max(worst_residual, residual, residual_end)
            worst_amplitude = max(worst_amplitude, abs(amplitude - AMPLITUDE), abs(amplitude_end - AMPLITUDE))
        check(name + ": phase continuous at every tone change", worst_jump < 1e-3, f"worst jump {worst_jump:.2e} rad")
        check(name + ": tone changes at the expected samples", worst_residual < 1.0,
              f"worst fit residual {worst_residual:.3f}")
        check(name + ": amplitude", worst_amplitude < 1.0, f"worst {worst_amplitude:.3f} off {AMPLITUDE}")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    dumper = sys.argv[1]
    with tempfile.TemporaryDirectory() as workdir:
        check_tones(dumper, workdir)
        check_stream(dumper, workdir)
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
