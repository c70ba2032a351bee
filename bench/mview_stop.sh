#!/bin/sh
# Freeing a multi-image view while a loader reads a 50000 x 15000 PNG with alpha: the time
# the freeing takes at a few moments into the load. Usage: bench/mview_stop.sh BUILD_DIR
set -e
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/big.png" <<'PY'
import struct, sys, zlib
width, height = 50000, 15000
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
row = b'\0' + bytes([10, 20, 30, 128]) * width
packer = zlib.compressobj(9)
data = b''.join(packer.compress(row) for _ in range(height)) + packer.flush()
header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))
PY
QT_QPA_PLATFORM=offscreen "$build/bench/mview_stop" "$work/big.png"
