"""Packed DIBs and video frames against independent tools.

- DIBs that dib_tool builds, given a BMP file header, read by PIL and ImageMagick as the
  same pixels;
- BMPs that ImageMagick and PIL write at 1, 4 (odd width), 8, 16 (5-5-5 and 5-6-5), 24
  and 32 bits, without their 14-byte file header, decode to the pixels PIL reads;
- raw YUV frames that ffmpeg writes (rearranged into the packed layouts it has no writer
  for) decode exactly as a numpy port of the BT.601 formulas (extended precision, halves
  to even) says, and within 2 of ffmpeg's own RGB (nearest chroma, accurate rounding);
  Y211, which no tool writes, against the port alone;
- CLJR frames that ffmpeg encodes decode from the samples ffmpeg's decoder reads in them.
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import tool_batch  # noqa: E402
import tool_outputs  # noqa: E402

tool = sys.argv[1]
decoder = tool_batch.Tool(tool)
tmp = tempfile.mkdtemp()
failures = []
rng = np.random.default_rng(9)


def run(*args, data=None):
    return subprocess.run(args, input=data, capture_output=True, check=True).stdout


def outside(*args):
    return tool_outputs.run(args, tmp, tool)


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
magick_rgb = outside(convert, path, "-depth", "8", "rgb:-")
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
    outside(convert, *[a.format(path) for a in args])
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
    got = dump(decoder.run("decode", stripped))
    check(f"{name} ({bits}) decodes as PIL reads it", np.array_equal(got, want))

for name, mode in (("PIL 1 bit", "1"), ("PIL 8 bits", "P"), ("PIL 24 bits", "RGB"), ("PIL 32 bits", "RGBA")):
    buf = io.BytesIO()
    Image.open(source).convert("RGBA" if mode == "RGBA" else "RGB").convert(mode).save(buf, "BMP")
    data = buf.getvalue()
    stripped = os.path.join(tmp, "stripped.dib")
    with open(stripped, "wb") as f:
        f.write(data[14:])
    want = np.asarray(Image.open(io.BytesIO(data)).convert("RGB"))
    check(f"{name} decodes as PIL reads it", np.array_equal(dump(decoder.run("decode", stripped)), want))

# Video frames made by ffmpeg.
W, H = 16, 8
rgb_path = os.path.join(tmp, "frame.rgb")
with open(rgb_path, "wb") as f:
    f.write(rng.integers(0, 256, (H, W, 3), dtype=np.uint8).tobytes())


def ffmpeg(src, src_fmt, dst, dst_fmt):
    outside("ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", src_fmt, "-s", f"{W}x{H}", "-i", src,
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


def packed(frame, names, pixels):
    """names: the bytes of one group; pixels: the Y, U and V names of each of its pixels."""
    g = frame.reshape(H, -1, len(names))
    pick = lambda n: g[:, :, names.index(n)]
    plane = lambda k: np.stack([pick(p[k]) for p in pixels], -1).reshape(H, W)
    return yuv2rgb(plane(0), plane(1), plane(2))


def planes(frame, cw):
    """Y, U and V planes of a planar frame whose chroma planes are cw samples wide, H high."""
    n = cw * H
    return (frame[:W * H].reshape(H, W), frame[W * H:W * H + n].reshape(H, cw),
            frame[W * H + n:W * H + 2 * n].reshape(H, cw))


def interleave(*columns):
    return np.stack(columns, -1).ravel()


def iyu1(f):  # yuv411p -> U Y0 Y1 V Y2 Y3
    y, u, v = planes(f, W // 4)
    y = y.reshape(H, W // 4, 4)
    return interleave(u, y[:, :, 0], y[:, :, 1], v, y[:, :, 2], y[:, :, 3])


def iyu2(f):  # yuv444p -> U Y V
    y, u, v = planes(f, W)
    return interleave(u, y, v)


def encoded(f, pix_fmt, codec):
    src, dst = os.path.join(tmp, "enc.yuv"), os.path.join(tmp, f"enc.{codec}")
    f.tofile(src)
    outside("ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", pix_fmt, "-s", f"{W}x{H}", "-i", src,
        "-c:v", codec, "-f", "rawvideo", dst)
    return np.fromfile(dst, np.uint8)


def y41p(f):
    # ffmpeg's encoder writes the bottom row first; dib_tool reads Y41P top-down.
    return encoded(f, "yuv411p", "y41p").reshape(H, -1)[::-1].ravel()


TWO = [("Y0", "U", "V"), ("Y1", "U", "V")]
YUY2 = lambda f: packed(f, ["Y0", "U", "Y1", "V"], TWO)
UYVY = lambda f: packed(f, ["U", "Y0", "V", "Y1"], TWO)
I420 = lambda f: planar(f, 2, False)
Y41P_NAMES = ["U0", "Y0", "V0", "Y1", "U4", "Y2", "V4", "Y3", "Y4", "Y5", "Y6", "Y7"]
same = lambda f: f
formats = [  # fourcc, ffmpeg pixel format (None: random bytes), numpy port, bytes made from the frame
    ("I420", "yuv420p", I420, same),
    ("IYUV", "yuv420p", I420, same),
    ("YV12", "yuv420p", lambda f: planar(f, 2, True),
     lambda f: np.concatenate([f[:W * H], f[W * H * 5 // 4:], f[W * H:W * H * 5 // 4]])),
    ("YVU9", "yuv410p", lambda f: planar(f, 4, True),
     lambda f: np.concatenate([f[:W * H], f[W * H * 17 // 16:], f[W * H:W * H * 17 // 16]])),
    ("YUY2", "yuyv422", YUY2, same),
    ("YUNV", "yuyv422", YUY2, same),
    ("UYVY", "uyvy422", UYVY, same),
    ("UYNV", "uyvy422", UYVY, same),
    ("cyuv", "uyvy422", UYVY, same),  # dib_tool gives it a negative height: top-down
    ("YVYU", "yvyu422", lambda f: packed(f, ["Y0", "V", "Y1", "U"], TWO), same),
    ("IYU1", "yuv411p",
     lambda f: packed(f, ["U", "Y0", "Y1", "V", "Y2", "Y3"], [(f"Y{i}", "U", "V") for i in range(4)]), iyu1),
    ("IYU2", "yuv444p", lambda f: packed(f, ["U", "Y", "V"], [("Y", "U", "V")]), iyu2),
    ("Y41P", "yuv411p",
     lambda f: packed(f, Y41P_NAMES, [(f"Y{i}", "U0" if i < 4 else "U4", "V0" if i < 4 else "V4") for i in range(8)]),
     y41p),
    ("Y211", None, lambda f: packed(f, ["Y0", "U", "Y2", "V"], [("Y0", "U", "V")] * 2 + [("Y2", "U", "V")] * 2), same),
]
for code, pix_fmt, port, arrange in formats:
    if pix_fmt:
        raw = os.path.join(tmp, f"{code}.yuv")
        ffmpeg(rgb_path, "rgb24", raw, pix_fmt)
        frame = np.fromfile(raw, np.uint8)
    else:  # no tool writes it: random samples, W / 2 bytes a row
        frame = rng.integers(0, 256, W * H, dtype=np.uint8)
    ours_in = os.path.join(tmp, f"{code}.ours")
    arrange(frame).tofile(ours_in)
    got = dump(decoder.run("video", code, W, H, ours_in))
    want = port(arrange(frame))
    check(f"{code} equals the numpy port", np.array_equal(got, want))
    if pix_fmt:
        theirs = os.path.join(tmp, f"{code}.back")
        ffmpeg(raw, pix_fmt, theirs, "rgb24")
        ff = np.fromfile(theirs, np.uint8).reshape(H, W, 3)
        diff = int(np.abs(got.astype(int) - ff.astype(int)).max())
        check(f"{code} within 2 of ffmpeg's RGB (max {diff})", diff <= 2)

# CLJR keeps 5 bits of luma and 6 of chroma. ffmpeg's encoder writes each 32-bit word most
# significant byte first, where the format stores it little-endian; its decoder gives the
# samples back as 8-bit values. The decoder must see the same samples, luma with its three
# low bits clear (ffmpeg fills them from the top bits), chroma exactly.
raw = os.path.join(tmp, "CLJR.yuv")
ffmpeg(rgb_path, "rgb24", raw, "yuv411p")
stream = encoded(np.fromfile(raw, np.uint8), "yuv411p", "cljr")
stream_path = os.path.join(tmp, "CLJR.stream")
stream.tofile(stream_path)
decoded = os.path.join(tmp, "CLJR.back")
outside("ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-c:v", "cljr", "-s", f"{W}x{H}", "-i", stream_path,
    "-f", "rawvideo", "-pix_fmt", "yuv411p", decoded)
y, u, v = planes(np.fromfile(decoded, np.uint8), W // 4)
ours_in = os.path.join(tmp, "CLJR.ours")
stream.reshape(-1, 4)[:, ::-1].tofile(ours_in)
got = dump(decoder.run("video", "CLJR", W, H, ours_in))
want = yuv2rgb(y & 0xF8, np.repeat(u, 4, 1), np.repeat(v, 4, 1))
check("CLJR decodes ffmpeg's samples", np.array_equal(got, want))

sys.exit(1 if failures else 0)
