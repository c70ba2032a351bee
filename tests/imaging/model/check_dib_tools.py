"""Packed DIBs and video frames against independent tools.

- DIBs that dib_tool builds, given a BMP file header, read by PIL and ImageMagick as the
  same pixels;
- BMPs that ImageMagick and PIL write at 1, 4 (odd width), 8, 16 (5-5-5 and 5-6-5), 24
  and 32 bits, without their 14-byte file header, decode to the pixels PIL reads;
- raw YUV frames that ffmpeg writes decode exactly as a numpy port of the BT.601
  formulas (extended precision, halves to even) says, and within 2 of ffmpeg's own RGB
  (nearest chroma, accurate rounding).
Usage: check_dib_tools.py DIB_TOOL
"""
import io
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

tool = sys.argv[1]
tmp = tempfile.mkdtemp()
failures = []
rng = np.random.default_rng(9)


def run(*args, data=None):
    return subprocess.run(args, input=data, capture_output=True, check=True).stdout


def dump(out):
    header, _, pixels = out.partition(b"\n")
    w, h = map(int, header.split())
    return np.frombuffer(pixels, np.uint8).reshape(h, w, 3)


def check(name, ok):
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        failures.append(name)


def magick():
    for exe in ("/usr/bin/convert", "magick"):
        try:
            if b"ImageMagick" in run(exe, "-version"):
                return exe
        except (OSError, subprocess.CalledProcessError):
            pass
    sys.exit("ImageMagick is not installed")


convert = magick()

# Built by us, read by them.
image = rng.integers(0, 256, (5, 7, 3), dtype=np.uint8)
dib = run(tool, "build", "7", "5", data=image.tobytes())
path = os.path.join(tmp, "ours.bmp")
with open(path, "wb") as f:
    offset = 14 + 40
    f.write(b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, offset) + dib)
check("PIL reads our DIB", np.array_equal(np.asarray(Image.open(path).convert("RGB")), image))
magick_rgb = run(convert, path, "-depth", "8", "rgb:-")
check("ImageMagick reads our DIB", np.array_equal(np.frombuffer(magick_rgb, np.uint8).reshape(5, 7, 3), image))

# Written by them, decoded by us.
source = os.path.join(tmp, "source.png")
Image.fromarray(rng.integers(0, 256, (5, 7, 3), dtype=np.uint8)).save(source)
bmps = {
    "IM 1 bit": [source, "-type", "bilevel", "BMP3:{}"],
    "IM 4 bits": [source, "-colors", "16", "-type", "palette", "-compress", "none", "BMP3:{}"],
    "IM 8 bits": [source, "-colors", "200", "-type", "palette", "-compress", "none", "BMP3:{}"],
    "IM 16 bits 565": [source, "-define", "bmp:subtype=RGB565", "{}"],
    "IM 16 bits 555": [source, "-define", "bmp:subtype=RGB555", "{}"],
    "IM 24 bits": [source, "-type", "truecolor", "BMP3:{}"],
    "IM 32 bits": [source, "-alpha", "on", "-define", "bmp:subtype=ARGB32", "{}"],
}
for name, args in bmps.items():
    path = os.path.join(tmp, name.replace(" ", "_") + ".bmp")
    run(convert, *[a.format(path) for a in args])
    with open(path, "rb") as f:
        data = f.read()
    stripped = os.path.join(tmp, "stripped.dib")
    with open(stripped, "wb") as f:
        f.write(data[14:])
    bits = struct.unpack("<H", data[28:30])[0]
    want = np.asarray(Image.open(path).convert("RGB"))
    if bits == 16:
        # PIL widens 5- and 6-bit channels by repeating their top bits; the decoder shifts
        # them into the top of the byte and leaves the low bits clear.
        want = want & np.array([0xF8, 0xFC if "565" in name else 0xF8, 0xF8], np.uint8)
    got = dump(run(tool, "decode", stripped))
    check(f"{name} ({bits}) decodes as PIL reads it", np.array_equal(got, want))

for name, mode in (("PIL 1 bit", "1"), ("PIL 8 bits", "P"), ("PIL 24 bits", "RGB"), ("PIL 32 bits", "RGBA")):
    buf = io.BytesIO()
    Image.open(source).convert("RGBA" if mode == "RGBA" else "RGB").convert(mode).save(buf, "BMP")
    data = buf.getvalue()
    stripped = os.path.join(tmp, "stripped.dib")
    with open(stripped, "wb") as f:
        f.write(data[14:])
    want = np.asarray(Image.open(io.BytesIO(data)).convert("RGB"))
    check(f"{name} decodes as PIL reads it", np.array_equal(dump(run(tool, "decode", stripped)), want))

# Video frames made by ffmpeg.
W, H = 16, 8
rgb_path = os.path.join(tmp, "frame.rgb")
with open(rgb_path, "wb") as f:
    f.write(rng.integers(0, 256, (H, W, 3), dtype=np.uint8).tobytes())


def ffmpeg(src, src_fmt, dst, dst_fmt):
    run("ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", src_fmt, "-s", f"{W}x{H}", "-i", src,
        "-sws_flags", "neighbor+accurate_rnd+full_chroma_int", "-f", "rawvideo", "-pix_fmt", dst_fmt, dst)


L = np.longdouble


def yuv2rgb(y, u, v):
    y = L(1164) / 1000 * (y.astype(L) - 16)
    u = u.astype(L) - 128
    v = v.astype(L) - 128
    ch = [y + L(1596) / 1000 * v, y - L(813) / 1000 * v - L(391) / 1000 * u, y + L(2018) / 1000 * u]
    return np.stack([np.clip(np.rint(c), 0, 255).astype(np.uint8) for c in ch], -1)


def planar(frame, step, v_first):
    y = frame[:W * H].reshape(H, W)
    n = (W // step) * (H // step)
    a = frame[W * H:W * H + n].reshape(H // step, W // step)
    b = frame[W * H + n:W * H + 2 * n].reshape(H // step, W // step)
    u, v = (b, a) if v_first else (a, b)
    up = lambda c: np.repeat(np.repeat(c, step, 0), step, 1)
    return yuv2rgb(y, up(u), up(v))


def packed(frame, order):
    g = frame.reshape(H, W // 2, 4)
    pick = lambda c: g[:, :, order.index(c)]
    y = np.stack([pick("Y0"), pick("Y1")], -1).reshape(H, W)
    rep = lambda c: np.repeat(pick(c), 2, 1)
    return yuv2rgb(y, rep("U"), rep("V"))


formats = [  # fourcc, ffmpeg pixel format, numpy port, bytes made from ffmpeg's frame
    ("I420", "yuv420p", lambda f: planar(f, 2, False), lambda f: f),
    ("YV12", "yuv420p", lambda f: planar(f, 2, True),
     lambda f: np.concatenate([f[:W * H], f[W * H * 5 // 4:], f[W * H:W * H * 5 // 4]])),
    ("YVU9", "yuv410p", lambda f: planar(f, 4, True),
     lambda f: np.concatenate([f[:W * H], f[W * H * 17 // 16:], f[W * H:W * H * 17 // 16]])),
    ("YUY2", "yuyv422", lambda f: packed(f, ["Y0", "U", "Y1", "V"]), lambda f: f),
    ("UYVY", "uyvy422", lambda f: packed(f, ["U", "Y0", "V", "Y1"]), lambda f: f),
    ("YVYU", "yvyu422", lambda f: packed(f, ["Y0", "V", "Y1", "U"]), lambda f: f),
]
for code, pix_fmt, port, arrange in formats:
    raw = os.path.join(tmp, f"{code}.yuv")
    ffmpeg(rgb_path, "rgb24", raw, pix_fmt)
    theirs = os.path.join(tmp, f"{code}.back")
    ffmpeg(raw, pix_fmt, theirs, "rgb24")
    frame = np.fromfile(raw, np.uint8)
    ours_in = os.path.join(tmp, f"{code}.ours")
    arrange(frame).tofile(ours_in)
    got = dump(run(tool, "video", code, str(W), str(H), ours_in))
    want = port(arrange(frame))
    check(f"{code} equals the numpy port", np.array_equal(got, want))
    ff = np.fromfile(theirs, np.uint8).reshape(H, W, 3)
    diff = int(np.abs(got.astype(int) - ff.astype(int)).max())
    check(f"{code} within 2 of ffmpeg's RGB (max {diff})", diff <= 2)

sys.exit(1 if failures else 0)
