#!/usr/bin/python3
"""Writes image parameter records in their stream form, laid out item by item with struct
from the published layout, independently of the library: params_v0.bin .. params_v11.bin
hold the same values at every version (each item only from the version that added it), and
bad_<case>.bin are version-11 streams with one item broken.
Usage: make_params_streams.py OUTDIR"""
import os
import struct
import sys


def i32(*values):
    return struct.pack('<%di' % len(values), *values)


def u8(*values):
    return bytes(values)


def f64(value):
    return struct.pack('<d', value)


def string(data):
    return i32(len(data)) + data


def strings(items):
    return i32(len(items)) + b''.join(string(s) for s in items)


def markers(items):
    # Version byte, count, then per marker its type byte, int32 length and bytes.
    return u8(0) + i32(len(items)) + b''.join(u8(t) + i32(len(d)) + d for t, d in items)


def iptc(items):
    # Version, count, then per dataset record, dataset, length and data.
    return i32(0, len(items)) + b''.join(i32(r, d, len(v)) + v for r, d, v in items)


def record(v, broken=None):
    """The stream of version v; broken maps an item name to the bytes that replace it."""
    broken = broken or {}
    out = []

    def item(name, data, since=0, before=None):
        if v >= since:
            out.append(broken.get(name, data))
        elif before is not None:
            out.append(before)

    item('version', i32(v))
    item('FileName', string(b'scan\xe9.tif'))
    item('FileType', i32(12) if v >= 2 else u8(12))
    item('common', i32(16, 4, 640, 480, 300, 150))
    item('ColorMap', i32(2) + u8(1, 2, 3, 250, 251, 252))
    item('TIFF', u8(5) + i32(2) + u8(5) + i32(2, 7, 9) + string(b'doc') + string(b'desc') + string(b'page') +
         i32(3, 4))
    item('TIFF_ImageCount', i32(6), since=4)
    item('TIFF_Orientation', i32(3), since=6)
    item('TIFF_JpegQuality', i32(55), since=10)
    item('GIF', string(b'GIF87a\0') + i32(1, 11, 12, 25) + u8(1) + u8(10, 20, 30) + u8(1) + i32(320, 200) +
         u8(40, 50, 60) + i32(49))
    item('GIF_ImageCount', i32(8), since=4)
    item('GIF_Comments', strings([b'first', b'']), since=9)
    item('JPEG', u8(1) + i32(95) + u8(2, 1) + i32(10) + u8(1))
    item('JPEG_Scale', u8(3), since=1)
    item('JPEG_MarkerList', markers([(0xFE, b'hello'), (0xE1, b'Exif\0\0')]), since=4)
    item('OriginalSize', i32(1280, 960), since=7)
    item('J2000', u8(2) + f64(0.25) + u8(1), since=8)
    item('PCX_BMP', i32(3) + u8(0, 2, 1))
    item('ICO_ImageIndex', i32(4), since=1, before=i32(77, 88))
    item('ICO_Background', u8(1, 1, 1), since=3)
    item('ICO_Sizes', i32(16, 16, 32, 32, 48, 48) + i32(*[0] * 26), since=11)
    item('ICO_BitCount', i32(4, 24, 32) + i32(*[0] * 13), since=11)
    item('CUR', i32(5, 6, 7), since=1, before=i32(99, 100))
    item('CUR_Background', u8(2, 2, 2), since=3)
    item('PNG', u8(1) + u8(3, 4, 5) + u8(2) + i32(9))
    item('TGA', i32(13, 14) + u8(0) + string(b'id') + string(b'author') + f64(45000.0) + string(b'job') +
         u8(6, 7, 8) + f64(1.5) + f64(1.8) + u8(1), since=3)
    item('IPTC_Info', iptc([(2, 25, b'kw')]), since=4)
    item('PXM_Comments', strings([b'# made']), since=5)
    item('AVI', i32(30, 40), since=6)
    return b''.join(out)


BROKEN = {
    'version_12': {'version': i32(12)},
    'version_negative': {'version': i32(-1)},
    'filename_length_negative': {'FileName': i32(-5) + b'scan.tif'},
    'filename_length_past_end': {'FileName': i32(0x7FFFFFFF) + b'scan.tif'},
    'colormap_count_negative': {'ColorMap': i32(-1)},
    'colormap_count_huge': {'ColorMap': i32(0x7FFFFFFF) + u8(1, 2, 3)},
    'comments_count_negative': {'GIF_Comments': i32(-1)},
    'comments_count_huge': {'GIF_Comments': i32(0x10000000) + string(b'first')},
    'marker_longer_than_16_bits': {'JPEG_MarkerList': markers([(0xE1, b'\0' * 70000)])},
    'marker_length_past_end': {'JPEG_MarkerList': u8(0) + i32(1) + u8(0xFE) + i32(1000) + b'hello'},
    'iptc_count_negative': {'IPTC_Info': i32(0, -3)},
    'iptc_length_negative': {'IPTC_Info': i32(0, 1) + i32(2, 25, -2) + b'kw'},
}

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for version in range(12):
    with open(os.path.join(out, 'params_v%d.bin' % version), 'wb') as f:
        f.write(record(version))
for name, broken in BROKEN.items():
    with open(os.path.join(out, 'bad_%s.bin' % name), 'wb') as f:
        f.write(record(11, broken))
