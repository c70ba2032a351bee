# Makes a file claim a far larger picture than its data hold: the width and height in its
# header are replaced, every other byte is kept.
# Usage: claim_size.py png|tiff|pcx|tga|j2k IN OUT WIDTH HEIGHT
import struct
import sys
import zlib

kind, source, target = sys.argv[1], sys.argv[2], sys.argv[3]
width, height = int(sys.argv[4]), int(sys.argv[5])
data = bytearray(open(source, 'rb').read())

if kind == 'png':
    # The IHDR chunk comes first; its CRC covers its type and data.
    data[16:24] = struct.pack('>II', width, height)
    data[29:33] = struct.pack('>I', zlib.crc32(bytes(data[12:29])))
elif kind == 'tiff':
    order = '<' if data[:2] == b'II' else '>'
    ifd = struct.unpack(order + 'I', data[4:8])[0]
    count = struct.unpack(order + 'H', data[ifd:ifd + 2])[0]
    for i in range(count):
        at = ifd + 2 + 12 * i
        tag = struct.unpack(order + 'H', data[at:at + 2])[0]
        if tag in (256, 257):
            value = width if tag == 256 else height
            data[at + 2:at + 12] = struct.pack(order + 'HII', 4, 1, value)
elif kind == 'pcx':
    data[4:12] = struct.pack('<HHHH', 0, 0, width - 1, height - 1)
elif kind == 'tga':
    data[12:16] = struct.pack('<HH', width, height)
elif kind == 'j2k':
    # The image and tile size segment: the image and its one tile grow together.
    siz = data.find(b'\xff\x51')
    data[siz + 6:siz + 14] = struct.pack('>II', width, height)
    data[siz + 22:siz + 30] = struct.pack('>II', width, height)
else:
    sys.exit('unknown kind ' + kind)
open(target, 'wb').write(data)
