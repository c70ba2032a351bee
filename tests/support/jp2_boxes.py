# Wraps a code stream that opj_compress wrote in JP2 boxes of our choosing, as no tool here
# writes a palette: python3 jp2_boxes.py IN.j2k OUT.jp2 [palette] [reversed]
#   palette   a 256-entry, three-column palette mapped from the one component (sRGB)
#   reversed  channel definitions that name the three channels blue, green, red
# and damaged ones: short (the palette holds 100 of its 256 entries), missing (the mapping
# names a fifth component), twice (the definitions name the first channel twice)
import struct
import sys

def box(kind, body):
    return struct.pack('>I', 8 + len(body)) + kind + body

stream = open(sys.argv[1], 'rb').read()
options = sys.argv[3:]
size = stream.index(b'\xff\x51')
width, height = struct.unpack('>II', stream[size + 6:size + 14])
components = struct.unpack('>H', stream[size + 40:size + 42])[0]
header = box(b'ihdr', struct.pack('>IIHBBBB', height, width, components, 7, 7, 0, 0))
header += box(b'colr', struct.pack('>BBBI', 1, 0, 0, 16 if components >= 3 or 'palette' in options else 17))
if 'palette' in options:
    entries = b''.join(bytes([i * 7 % 256, 255 - i, i * i % 256]) for i in range(256))
    if 'short' in options:
        entries = entries[:300]
    header += box(b'pclr', struct.pack('>HB', 256, 3) + bytes([7, 7, 7]) + entries)
    mapped = 4 if 'missing' in options else 0
    header += box(b'cmap', b''.join(struct.pack('>HBB', mapped, 1, column) for column in range(3)))
if 'reversed' in options:
    header += box(b'cdef', struct.pack('>H', 3) + b''.join(struct.pack('>HHH', c, 0, 3 - c) for c in range(3)))
if 'twice' in options:
    header += box(b'cdef', struct.pack('>H', 3) + b''.join(struct.pack('>HHH', c, 0, c + 1) for c in (0, 0, 2)))
with open(sys.argv[2], 'wb') as out:
    out.write(box(b'jP  ', b'\r\n\x87\n') + box(b'ftyp', b'jp2 ' + struct.pack('>I', 0) + b'jp2 '))
    out.write(box(b'jp2h', header) + box(b'jp2c', stream))
