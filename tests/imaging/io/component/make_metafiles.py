"""Writes the small metafiles of the metafile tests into the current folder.

wmf_rect.wmf: placeable, 400 x 300 at 96 units per inch; its window is 4000 x 3000 logical
  units; a blue rectangle with a black pen from (1000, 1000) to (2000, 1500), a green
  polygon, a red line.
wmf_text.wmf: as wmf_rect, with a text record after the rectangle.
wmf_inverted.wmf: a frame whose right edge lies left of its left edge.
emf_rect.emf: enhanced, 4000 x 2000 pixels at 96 dpi; a red rectangle without pen from
  (1000, 500) to (2000, 1000).
"""
import struct


def wmf(records, bbox=(0, 0, 400, 300), inch=96):
    body = b"".join(struct.pack("<IH", 3 + len(params), fn) + struct.pack("<%dH" % len(params), *params)
                    for fn, params in records)
    body += struct.pack("<IH", 3, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 4, 10, 0)
    key = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, *bbox, inch, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", key):
        checksum ^= w
    return key + struct.pack("<H", checksum) + header + body


def colour(r, g, b):
    ref = r | g << 8 | b << 16
    return [ref & 0xFFFF, ref >> 16]


drawing = [
    (0x020B, [0, 0]),                                   # SETWINDOWORG y, x
    (0x020C, [3000, 4000]),                             # SETWINDOWEXT y, x
    (0x02FC, [0] + colour(0, 0, 255) + [0]),            # CREATEBRUSHINDIRECT solid blue -> 0
    (0x02FA, [0, 1, 0] + colour(0, 0, 0)),              # CREATEPENINDIRECT solid black -> 1
    (0x012D, [0]), (0x012D, [1]),
    (0x041B, [1500, 2000, 1000, 1000]),                 # RECTANGLE bottom, right, top, left
]
more = [
    (0x02FC, [0] + colour(0, 255, 0) + [0]),            # green brush -> 2
    (0x012D, [2]),
    (0x0324, [3, 3000, 200, 3800, 200, 3400, 800]),     # POLYGON
    (0x02FA, [0, 1, 0] + colour(255, 0, 0)),            # red pen -> 3
    (0x012D, [3]),
    (0x0214, [2500, 100]), (0x0213, [2500, 3900]),      # MOVETO y, x; LINETO y, x
]
open("wmf_rect.wmf", "wb").write(wmf(drawing + more))
open("wmf_text.wmf", "wb").write(wmf(drawing + [(0x0521, [2, 0x4141, 10, 10])]))
open("wmf_inverted.wmf", "wb").write(wmf(drawing, bbox=(400, 0, 0, 300)))


def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf(records, frame, device=(960, 960), mm=(254, 254)):
    body = b"".join(emf_record(k, p) for k, p in records) + emf_record(14, struct.pack("<III", 0, 0, 20))
    header_size = 88
    total = header_size + len(body)
    header = struct.pack("<II", 1, header_size) + struct.pack("<4i", 0, 0, 0, 0) + struct.pack("<4i", *frame)
    header += struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, total, len(records) + 2, 4, 0, 0, 0, 0)
    header += struct.pack("<2i2i", *device, *mm)
    return header + body


# 4000 x 2000 pixels at 96 dpi, in 0.01 mm.
frame = (0, 0, round(4000 * 2540 / 96), round(2000 * 2540 / 96))
open("emf_rect.emf", "wb").write(emf([
    (39, struct.pack("<IIII", 1, 0, 0x0000FF, 0)),      # CREATEBRUSHINDIRECT 1: solid red
    (37, struct.pack("<I", 1)),                         # SELECTOBJECT
    (37, struct.pack("<I", 0x80000008)),                # SELECTOBJECT NULL_PEN
    (43, struct.pack("<4i", 1000, 500, 2000, 1000)),    # RECTANGLE
], frame))
