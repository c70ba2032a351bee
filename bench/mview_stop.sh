#!/bin/sh
# Freeing a multi-image view while a loader reads a large picture, for every format the view
# reads: the time the freeing takes at a few moments into the load. The pictures are
# WIDTHxHEIGHT (default 40000x17000; the PNG also with alpha, the TIFF also with an alpha
# sample, turned, and in tiles). With thumbnails the view stores thumbnails, so that the later
# stops fall into the reduction of the loaded picture.
# Usage: bench/mview_stop.sh BUILD_DIR [WIDTHxHEIGHT] [thumbnails]
set -e
build=${1:-build}
size=${2:-40000x17000}
mode=${3:-}
width=${size%x*}
height=${size#*x}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The PNG, PPM and PGM are written row by row, so that no tool holds the whole picture. The
# GIF is written by PIL from a palette picture of the PGM's rows: ImageMagick refuses GIFs of
# these sizes.
/usr/bin/python3 - "$work" "$width" "$height" <<'PY'
import struct, sys, zlib
from PIL import Image
folder, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
row = b'\0' + bytes([10, 20, 30, 128]) * width
packer = zlib.compressobj(9)
data = b''.join(packer.compress(row) for _ in range(height)) + packer.flush()
header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
open(folder + '/big.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))
for name, magic, samples in (('big.ppm', b'P6', 3), ('big.pgm', b'P5', 1)):
    with open(folder + '/' + name, 'wb') as f:
        f.write(b'%s\n%d %d\n255\n' % (magic, width, height))
        line = bytes(range(256)) * (width * samples // 256 + 2)
        for y in range(height):
            f.write(line[y % 256:y % 256 + width * samples])
# 256 rows of the PGM repeat all the way down.
grey = bytes(range(256)) * (width // 256 + 2)
band = Image.frombytes('P', (width, 256), b''.join(grey[y:y + width] for y in range(256)))
gif = Image.new('P', (width, height))
for y in range(0, height, 256):
    gif.paste(band, (0, y))
gif.putpalette([v for i in range(256) for v in (i, 255 - i, i // 2)])
gif.save(folder + '/big.gif')
PY
# The others from the PPM, by ImageMagick; a format it cannot write at this size is left out.
convert_to() {
  convert -limit memory 4GiB -limit disk 64GiB "$work/big.ppm" "$@" 2>/dev/null || echo "(ImageMagick did not write $*)" >&2
}
convert_to -compress none "$work/big.tif"
convert_to -alpha set -compress none "$work/alpha.tif"
convert_to -orient RightTop -compress none "$work/turned.tif"
convert_to -define tiff:tile-geometry=256x256 -compress none "$work/tiled.tif"
convert_to BMP3:"$work/big.bmp"
convert_to "$work/big.pcx"
convert_to "$work/big.tga"
convert_to "$work/big.jpg"
convert_to -interlace plane "$work/progressive.jpg"
convert_to "$work/big.jp2"
for file in "$work"/*; do
  echo "$(basename "$file"):"
  QT_QPA_PLATFORM=offscreen "$build/bench/mview_stop" "$file" $mode
done
