#!/usr/bin/env bash
# Seed corpus for the fuzzers, made by independent tools: cjpeg writes a small JPEG,
# wrjpgcom adds a comment, exiftool adds IPTC datasets (one long enough for an extended
# length) and extracts the IIM block; python3 wraps what the tools wrote in the library's
# own stream forms (marker list: version byte, int32 count, then type, int32 length and
# bytes; IPTC list: int32 version and count, then record, dataset, length and data).
# Usage: fuzz/make_corpus.sh OUTDIR
set -euo pipefail
out=$1
for target in $(grep -v '^#' "$(dirname "$0")/targets.txt" | cut -d' ' -f1); do
  mkdir -p "$out/${target#fuzz_}"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

{ printf 'P6\n8 8\n255\n'; head -c 192 /dev/urandom; } > "$tmp/a.ppm"
cjpeg -quality 75 "$tmp/a.ppm" > "$tmp/plain.jpg"
wrjpgcom -comment "seed comment" "$tmp/plain.jpg" > "$tmp/a.jpg"
head -c 40000 /dev/zero | tr '\0' 'P' > "$tmp/preview.bin"
exiftool -q -overwrite_original -IPTC:Keywords=alpha -IPTC:Keywords=beta -IPTC:By-line=Seed \
  -IPTC:Caption-Abstract="A caption" "$tmp/a.jpg"
cp "$tmp/a.jpg" "$tmp/big.jpg"
exiftool -q -overwrite_original "-IPTC:ObjectPreviewData<=$tmp/preview.bin" "$tmp/big.jpg"
exiftool -b -IPTC "$tmp/a.jpg" > "$out/iptc_buffer/bare.iim"
exiftool -b -IPTC "$tmp/big.jpg" > "$tmp/big.iim"

python3 - "$tmp" "$out" <<'PY'
import struct, sys
tmp, out = sys.argv[1], sys.argv[2]

def segments(jpeg):
    p = 2
    while p + 4 <= len(jpeg) and jpeg[p] == 0xFF and jpeg[p + 1] != 0xDA:
        length = struct.unpack('>H', jpeg[p + 2:p + 4])[0]
        yield jpeg[p + 1], jpeg[p + 4:p + 2 + length]
        p += 2 + length

def datasets(iim):
    p = 0
    while p + 5 <= len(iim) and iim[p] == 0x1C:
        rec, ds, n = iim[p + 1], iim[p + 2], struct.unpack('>H', iim[p + 3:p + 5])[0]
        if n & 0x8000:
            n, p = struct.unpack('>I', iim[p + 5:p + 9])[0], p + 9
        else:
            p += 5
        yield rec, ds, iim[p:p + n]
        p += n

def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)

for name in ('a', 'big'):
    jpeg = open(f'{tmp}/{name}.jpg', 'rb').read()
    markers = [(t, d) for t, d in segments(jpeg) if 0xE0 <= t <= 0xEF or t == 0xFE]
    write(f'{out}/marker_stream/{name}.bin', b'\0' + struct.pack('<i', len(markers)) +
          b''.join(bytes([t]) + struct.pack('<i', len(d)) + d for t, d in markers))
    app13 = next(d for t, d in markers if t == 0xED)
    write(f'{out}/iptc_buffer/{name}_app13.iim', app13)

for name in ('bare', 'big'):
    src = f'{out}/iptc_buffer/bare.iim' if name == 'bare' else f'{tmp}/big.iim'
    items = list(datasets(open(src, 'rb').read()))
    write(f'{out}/iptc_stream/{name}.bin', struct.pack('<ii', 0, len(items)) +
          b''.join(struct.pack('<iii', r, d, len(v)) + v for r, d, v in items))
PY

# Packed DIBs: BMP files written by ImageMagick at 1, 4 (odd width), 8, 16 (555 and 565),
# 24 and 32 bits, and one YUY2 frame from ffmpeg; python3 drops each file header (14 bytes)
# and puts a 40-byte header with the code "YUY2" before the frame.
convert -size 7x5 gradient:black-white -type bilevel "BMP3:$tmp/d1.bmp"
convert -size 7x5 plasma:fractal -seed 1 -colors 16 -type palette "BMP3:$tmp/d4.bmp"
convert -size 6x4 plasma:fractal -seed 2 -colors 200 -type palette "BMP3:$tmp/d8.bmp"
convert -size 6x4 plasma:fractal -seed 3 -define bmp:subtype=RGB555 "BMP:$tmp/d16a.bmp"
convert -size 6x4 plasma:fractal -seed 4 -define bmp:subtype=RGB565 "BMP:$tmp/d16b.bmp"
convert -size 5x3 plasma:fractal -seed 5 -type truecolor "BMP3:$tmp/d24.bmp"
convert -size 5x3 plasma:fractal -seed 6 -alpha set -define bmp:format=bmp3 -define bmp3:alpha=true "BMP3:$tmp/d32.bmp"
ffmpeg -loglevel error -f lavfi -i testsrc=size=8x4 -frames:v 1 -pix_fmt yuyv422 -f rawvideo "$tmp/frame.yuy2"
python3 - "$tmp" "$out/packed_dib" <<'PY'
import glob, os, struct, sys
tmp, out = sys.argv[1], sys.argv[2]
for path in sorted(glob.glob(f'{tmp}/d*.bmp')):
    data = open(path, 'rb').read()
    open(f'{out}/{os.path.basename(path)[:-4]}.dib', 'wb').write(data[14:])
frame = open(f'{tmp}/frame.yuy2', 'rb').read()
header = struct.pack('<IiiHHIIiiII', 40, 8, 4, 1, 16, struct.unpack('<I', b'YUY2')[0], len(frame), 0, 0, 0, 0)
open(f'{out}/yuy2.dib', 'wb').write(header + frame)
PY

# Image parameter records of several versions, laid out with python3's struct by the script
# the record's tests use.
/usr/bin/python3 "$(dirname "$0")/../tests/imaging/io/metadata/make_params_streams.py" "$tmp/params"
for version in 0 1 3 4 9 10 11; do cp "$tmp/params/params_v$version.bin" "$out/params_stream/"; done

# Profile files: TOLVANE.INI in the form the settings dialog's Save writes it (CR LF, the keys
# in save order, the beacon text quoted, then [Screen]), the same file with LF ends and the
# OnTop key an editor might add, and registry stores with the program's key, a quoted
# DefaultDir string and a hexadecimal Isx64 dword.
printf '%s\r\n' '[Main]' PttPortType=1 PttPortNumber=3 PttPin=2 PowerPin1=1 PowerPin2=0 XPortAddress=888 \
  TxCenterFreq=1700000 SpeedX=4 ShiftX=2 Reverse=0 UseCwId=1 TxPeriod=15 OutSoundCardNumber=-1 \
  OutputCardChannel=0 OutSamplingFreq=48000.25 'BeaconText=" de XX0XXX "' '' '[Screen]' Left=315 Top=120 \
  Height=260 Width=385 > "$out/profile_file/saved.ini"
{ printf '; edited by hand\n[main]\nOnTop = 1\n'; tr -d '\r' < "$out/profile_file/saved.ini" | sed 1d; } \
  > "$out/profile_file/edited.ini"
printf '%s\r\n' '[Software\Marvex\Tolvane]' 'DefaultDir="/home/beacon/tolvane"' 'Isx64=dword:00000001' \
  > "$out/registry_store/both.ini"
printf '%s\n' '[Other\Key]' 'Isx64=dword:0000002a' '' '[software\marvex\tolvane]' 'Isx64=dword:ffffffff' \
  'DefaultDir=C:\Tolvane' > "$out/registry_store/lower.ini"

# JPEG files by cjpeg from an ImageMagick picture: baseline, progressive, grey, 4:4:4, RGB,
# with restarts; an Adobe CMYK file by ImageMagick; a truncated copy.
convert -size 24x17 plasma:fractal -seed 9 -depth 8 "$tmp/j.ppm"
cjpeg -outfile "$out/jpeg_reader/baseline.jpg" "$tmp/j.ppm"
cjpeg -progressive -outfile "$out/jpeg_reader/progressive.jpg" "$tmp/j.ppm"
cjpeg -grayscale -outfile "$out/jpeg_reader/grey.jpg" "$tmp/j.ppm"
cjpeg -sample 1x1 -optimize -outfile "$out/jpeg_reader/444.jpg" "$tmp/j.ppm"
cjpeg -rgb -restart 1 -outfile "$out/jpeg_reader/rgb_restart.jpg" "$tmp/j.ppm"
convert "$tmp/j.ppm" -colorspace CMYK "$out/jpeg_reader/cmyk.jpg"
head -c 300 "$out/jpeg_reader/progressive.jpg" > "$out/jpeg_reader/truncated.jpg"

# Texts for the memo's loader: every break style, mixed breaks, a NUL and a style code.
printf 'one\r\ntwo\r\n\r\nthree' > "$out/text_load/crlf.txt"
printf 'one\n\rtwo\n\r' > "$out/text_load/lfcr.txt"
printf 'a\rb\r\rc\nd\r\ne\n\r' > "$out/text_load/mixed.txt"
printf 'before\0after\nbold \002on\002 off\tand a tab\n' > "$out/text_load/nul_codes.txt"
# Image files: bitmaps by ImageMagick (core, Windows and 124-byte headers, RLE8, bit fields,
# 32 bits) and netpbm (OS/2); PNGs by ImageMagick (palette with tRNS, grey, 16-bit,
# interlaced with alpha); icons by ppmtowinicon (1, 4, 8 bits with AND masks) and
# ImageMagick (32 bits, two sizes).
img="/usr/bin/convert -seed 9 -size 13x7 plasma:fractal -depth 8"
$img "$tmp/i.ppm"
pnmquant 16 "$tmp/i.ppm" > "$tmp/i16.ppm" 2>/dev/null
/usr/bin/convert "$tmp/i.ppm" -threshold 50% "$tmp/i.pbm"
/usr/bin/convert "$tmp/i16.ppm" -type palette "BMP2:$out/bmp_read/core4.bmp"
/usr/bin/convert "$tmp/i16.ppm" -type palette "BMP3:$out/bmp_read/win4.bmp"
/usr/bin/convert "$tmp/i.ppm" -colors 100 -type palette -compress RLE "BMP3:$out/bmp_read/rle8.bmp"
/usr/bin/convert "$tmp/i.ppm" -define bmp:subtype=RGB565 "BMP:$out/bmp_read/v5_565.bmp"
/usr/bin/convert "$tmp/i.ppm" -alpha set "BMP:$out/bmp_read/v5_32.bmp"
ppmtobmp -os2 -bpp 1 "$tmp/i.pbm" > "$out/bmp_read/os2_1.bmp" 2>/dev/null
ppmtobmp -os2 -bpp 24 "$tmp/i.ppm" > "$out/bmp_read/os2_24.bmp" 2>/dev/null
/usr/bin/convert "$tmp/i.ppm" \( -size 13x7 gradient:white-black \) -alpha off -compose CopyOpacity -composite \
  -depth 8 "$tmp/rgba.png"
/usr/bin/convert "$tmp/rgba.png" -channel A -threshold 50% +channel -colors 30 "PNG8:$out/png_read/palette_trns.png"
/usr/bin/convert "$tmp/i.ppm" -colorspace gray -define png:bit-depth=4 -define png:color-type=0 "$out/png_read/grey4.png"
/usr/bin/convert "$tmp/i.ppm" -depth 16 "PNG48:$out/png_read/rgb16.png"
/usr/bin/convert "$tmp/rgba.png" -interlace PNG "PNG32:$out/png_read/rgba_interlaced.png"
/usr/bin/convert "$tmp/i.ppm" -resize 16x16! -depth 8 "$tmp/s16.ppm"
pnmquant 16 "$tmp/s16.ppm" > "$tmp/s16q.ppm" 2>/dev/null
/usr/bin/convert "$tmp/s16.ppm" -threshold 50% "$tmp/s16.pbm"
/usr/bin/convert -size 16x16 gradient:black-white -threshold 50% "$tmp/and.pbm"
ppmtowinicon -andpgms "$tmp/s16q.ppm" "$tmp/and.pbm" > "$out/ico_read/win4.ico" 2>/dev/null
ppmtowinicon -andpgms "$tmp/s16.pbm" "$tmp/and.pbm" > "$out/ico_read/win1.ico" 2>/dev/null
/usr/bin/convert "$tmp/rgba.png" -define icon:auto-resize=32,16 "$out/ico_read/magick32.ico"
# TIFF pages made by tiffcp, tiffset, fax2tiff, ImageMagick and PIL through the script the
# reader's tests use, the smallest of each kind; the fax decoder's seeds are the strips of
# the fax pages, behind four bytes of width (big-endian), coding (0 modified Huffman, 1 one-,
# 2 two-dimensional, 3 Group 4) and fill order (bit 0 set: 2) with fill bits (bit 1).
/usr/bin/python3 "$(dirname "$0")/../tests/imaging/io/formats/tiff/make_tiff_fixtures.py" "$tmp/tiff" >/dev/null
for f in "$tmp"/tiff/*.tif; do
  case "$(basename "$f")" in *_src.tif|*_whole.tif) continue ;; esac
  cp "$f" "$out/tiff_read/"
done
python3 - "$tmp/tiff" "$out/fax_decode" <<'PY'
import glob, os, struct, sys
src, out = sys.argv[1], sys.argv[2]
def ifd(data):
    e = '<' if data[:2] == b'II' else '>'
    at = struct.unpack(e + 'I', data[4:8])[0]
    n = struct.unpack(e + 'H', data[at:at + 2])[0]
    tags = {}
    for i in range(n):
        tag, typ, count, value = struct.unpack(e + 'HHII', data[at + 2 + 12 * i:at + 14 + 12 * i])
        if typ == 3 and count == 1:
            value = value & 0xFFFF if e == '<' else value >> 16
        tags[tag] = (count, value)
    return e, tags
for path in sorted(glob.glob(f'{src}/*g3*.tif') + glob.glob(f'{src}/*g4*.tif')):
    data = open(path, 'rb').read()
    e, tags = ifd(data)
    if 273 not in tags or tags[273][0] != 1:
        continue
    comp, options = tags[259][1], tags.get(292, (0, 0))[1]
    coding = 3 if comp == 4 else (2 if options & 1 else 1)
    flags = (1 if tags.get(266, (0, 1))[1] == 2 else 0) | (2 if options & 4 else 0)
    strip = data[tags[273][1]:tags[273][1] + tags[279][1]]
    open(f'{out}/{os.path.basename(path)[:-4]}.bin', 'wb').write(
        struct.pack('>HBB', tags[256][1], coding, flags) + strip)
PY
# Page editing: the reader's TIFF seeds and multi-page files that tiffcp put together, in
# both byte orders. EXIF blocks: the APP1 data of JPEG files that PIL and exiftool wrote,
# without the "Exif" mark (the target adds it), one with a thumbnail.
cp "$out"/tiff_read/*.tif "$out/tiff_page_edit/"
/usr/bin/convert -size 9x5 gradient:red-blue -depth 8 "$tmp/p1.tif"
/usr/bin/convert -size 12x3 xc:white -fill black -draw 'point 3,1' -type bilevel "$tmp/p2.tif"
tiffcp -L -r 2 -c lzw "$tmp/p1.tif" "$tmp/p2.tif" "$tmp/p1.tif" "$out/tiff_page_edit/three_le.tif"
tiffcp -B -r 2 "$tmp/p2.tif" "$tmp/p1.tif" "$out/tiff_page_edit/two_be.tif"
/usr/bin/python3 - "$tmp" <<'PY'
import sys
from PIL import Image
tmp = sys.argv[1]
e = Image.Exif(); e[0x010F] = 'SeedCam'; e[0x0110] = 'S1'
Image.new('RGB', (8, 8), (10, 200, 30)).save(f'{tmp}/pil.jpg', exif=e)
Image.new('RGB', (16, 12), (90, 20, 160)).save(f'{tmp}/thumb.jpg', quality=50)
Image.new('RGB', (32, 24), (200, 200, 20)).save(f'{tmp}/photo.jpg')
PY
exiftool -q -overwrite_original -Make=Seed -ExposureTime=1/60 "-ThumbnailImage<=$tmp/thumb.jpg" "$tmp/photo.jpg"
for f in pil photo; do
  exiftool -b -EXIF "$tmp/$f.jpg" > "$out/exif_block/$f.bin"
done

# Targa, PCX and anymap files: ppmtotga (true colour, colour-mapped and grey, raw and
# run-length), PIL (32 bits with alpha and a 2.0 footer), ppmtopcx (24 bits, 8 bits, packed
# 4 bits, four planes, one bit), and netpbm's plain and raw anymaps, one with 16-bit samples.
convert -seed 7 -size 9x5 plasma:fractal -depth 8 "$tmp/t.ppm"
pnmquant 16 "$tmp/t.ppm" > "$tmp/t16.ppm" 2>/dev/null
ppmtopgm "$tmp/t.ppm" > "$tmp/t.pgm"
pgmtopbm -threshold "$tmp/t.pgm" > "$tmp/t.pbm"
ppmtotga -rgb -norle "$tmp/t.ppm" > "$out/tga_read/rgb.tga"
ppmtotga -rgb "$tmp/t.ppm" > "$out/tga_read/rgb_rle.tga"
ppmtotga -cmap "$tmp/t16.ppm" > "$out/tga_read/cmap_rle.tga" 2>/dev/null
ppmtotga -mono -norle "$tmp/t.pgm" > "$out/tga_read/grey.tga"
/usr/bin/python3 -c "
from PIL import Image
Image.open('$tmp/t.ppm').convert('RGBA').save('$out/tga_read/rgba_rle.tga', compression='tga_rle')"
ppmtopcx -24bit "$tmp/t.ppm" > "$out/pcx_read/rgb.pcx" 2>/dev/null
ppmtopcx -8bit "$tmp/t16.ppm" > "$out/pcx_read/indexed.pcx" 2>/dev/null
ppmtopcx -packed "$tmp/t16.ppm" > "$out/pcx_read/packed.pcx" 2>/dev/null
ppmtopcx -planes=4 "$tmp/t16.ppm" > "$out/pcx_read/planes.pcx" 2>/dev/null
ppmtopcx "$tmp/t.pbm" > "$out/pcx_read/bits.pcx" 2>/dev/null
for f in t.ppm t.pgm t.pbm; do
  cp "$tmp/$f" "$out/pnm_read/raw_$f"
  pnmtopnm -plain "$tmp/$f" > "$out/pnm_read/plain_$f"
done
pamdepth 65535 "$tmp/t.ppm" > "$out/pnm_read/deep.ppm"

# Filter files: the low-pass kernel as saved, one with weights of 2^30, and a wrong mark.
python3 - "$out/filter_file" <<'PY'
import struct, sys
folder = sys.argv[1]
kernel = lambda values, divisor: bytes([1, 3, 3]) + struct.pack("<10i", *values, divisor)
open(folder + "/lowpass.flt", "wb").write(kernel([1, 2, 1, 2, 4, 2, 1, 2, 1], 16))
open(folder + "/huge.flt", "wb").write(kernel([1 << 30] * 4 + [-(1 << 30)] + [1 << 30] * 4, -7))
open(folder + "/wrongmark.flt", "wb").write(bytes([1, 3, 4]) + kernel([0] * 9, 0)[3:])
PY
# GIF files: ImageMagick (an animation with offsets, local tables and delays; an interlaced
# frame; a transparent one; a bilevel one) and giflib's gifbuild (comments around a frame,
# a transparent index, interlacing, a local table, a looping block).
convert -seed 9 -size 12x7 plasma:fractal -depth 8 -colors 20 "$tmp/g0.ppm"
convert -seed 10 -size 9x5 plasma:fractal -depth 8 -colors 7 "$tmp/g1.ppm"
convert -delay 10 "$tmp/g0.ppm" -delay 25 -page +2+1 "$tmp/g1.ppm" -loop 0 "$out/gif_read/anim.gif"
convert "$tmp/g0.ppm" -interlace GIF "$out/gif_read/interlaced.gif"
convert "$tmp/g0.ppm" -alpha set -channel A -fx 'i<4&&j<3?0:1' +channel "$out/gif_read/transparent.gif"
convert -size 10x3 pattern:gray50 -type bilevel "$out/gif_read/bilevel.gif"
gifbuild "$(dirname "$0")/../tests/imaging/io/formats/gif/frames.gifbuild" > "$out/gif_read/gifbuild.gif"
# JPEG 2000: opj_compress writes JP2 files and bare code streams (lossless and lossy, grey
# and colour, tiles, several resolutions and quality layers, another progression order).
/usr/bin/convert "$tmp/i.ppm" -colorspace gray "$tmp/i.pgm"
opj_compress -i "$tmp/i.ppm" -o "$out/j2k_read/rgb.jp2" -n 2 >/dev/null
opj_compress -i "$tmp/i.pgm" -o "$out/j2k_read/grey_lossy.j2k" -r 20,10 -n 2 >/dev/null
opj_compress -i "$tmp/i.ppm" -o "$out/j2k_read/tiles.j2k" -t 4,4 -n 1 >/dev/null
opj_compress -i "$tmp/i.ppm" -o "$out/j2k_read/rpcl_layers.jp2" -p RPCL -r 8,4,1 -n 2 >/dev/null
opj_compress -i "$tmp/i.pgm" -o "$out/j2k_read/grey_sop_eph.jp2" -SOP -EPH -n 2 >/dev/null
# JP2 boxes that no tool here writes, put around opj_compress's code streams by the tests'
# script: a palette mapped from a grey component, and channel definitions in reverse order.
opj_compress -i "$tmp/i.pgm" -o "$tmp/grey.j2k" -n 2 >/dev/null
opj_compress -i "$tmp/i.ppm" -o "$tmp/rgb.j2k" -n 2 >/dev/null
boxes="$(dirname "$0")/../tests/support/jp2_boxes.py"
/usr/bin/python3 "$boxes" "$tmp/grey.j2k" "$out/j2k_read/palette.jp2" palette
/usr/bin/python3 "$boxes" "$tmp/rgb.j2k" "$out/j2k_read/reversed.jp2" reversed
# Detection and the dispatch's readers: the other readers' seeds, and a TIFF and a PCX behind
# the 12-byte stream headers.
for d in bmp_read png_read ico_read tiff_read tga_read pcx_read pnm_read jpeg_reader j2k_read; do
  for f in "$out/$d"/*; do cp "$f" "$out/detect_read/${d}_$(basename "$f")"; done
done
for pair in "TIFF tiff_read/$(ls "$out/tiff_read" | head -1)" "PCX2 pcx_read/rgb.pcx"; do
  set -- $pair
  /usr/bin/python3 -c "
import struct, sys
body = open(sys.argv[2], 'rb').read()
sys.stdout.buffer.write(sys.argv[1].encode() + struct.pack('<ii', 0, len(body)) + body)" "$1" "$out/$2" \
    > "$out/detect_read/header_$1"
done
# Key lists' stored properties, written by python3 from the layout described in
# platform/rtl/Filer.h: keywords in the current form, keywords in the older form with a wide
# key, and start/stop pairs of both forms beside a keyword.
/usr/bin/python3 - "$out/key_lists_stored" <<'PY'
import struct, sys
folder = sys.argv[1]
name = lambda text: bytes([len(text)]) + text.encode()
def integer(v):
    if -128 <= v <= 127: return bytes([2]) + struct.pack('<b', v)
    if -32768 <= v <= 32767: return bytes([3]) + struct.pack('<h', v)
    return bytes([4]) + struct.pack('<i', v)
ints = lambda *values: b''.join(integer(v) for v in values)
text = lambda t: bytes([5]) + struct.pack('<i', len(t)) + t
wide = lambda t: bytes([6]) + struct.pack('<i', len(t)) + t.encode('utf-16-le')
boolean = lambda v: bytes([8 if v else 7])
items = lambda *values: bytes([1]) + b''.join(values) + bytes([0])
end = bytes([0])
seeds = {
    'keywords': name('Strings') + items(text(b'while'), ints(0x82, 1, 7, 0, 0xFF00, 0x1FFFFFFF, 1, 2, 3),
                                        text(b'for'), ints(0x80, 0, 70000, -3, -1, 0, 0, 0, 0)) + end,
    'keywords_older': name('Strings') + items(wide('\u0416\u0443\u043a'), ints(1, 2, 3, 4, 5, 6, 7, 8),
                                              text(b'x'), ints(0, 0, 1, 0, 0, 0)) + end,
    'pairs': name('Keys') + items(text(b'/*'), text(b'*/'), ints(0x80, 2, 1, 0, 0, 0), boolean(False),
                                  ints(0, 0, 0x34), wide('//'), text(b''), ints(0, 0, 2, 0, 0, 0, 5, 6),
                                  boolean(True)) + name('Strings') + items(text(b'int'), ints(0, 0, 1, 0, 0, 0)) + end,
}
for seed, data in seeds.items():
    open(f'{folder}/{seed}.bin', 'wb').write(data)
PY
# UTF-16 text files: iconv converts Windows-1251 text (Latin and Cyrillic) to little- and
# big-endian units, with and without a mark. Undo streams, written by python3 from the
# layout described in editor/control/UndoHistory.h: an empty history and one with a typed
# record, a replaced break and a record to redo.
printf 'one\r\ntwo \xe4\xe0' > "$tmp/t1251.txt"
iconv -f CP1251 -t UTF-16LE "$tmp/t1251.txt" > "$tmp/le.bin"
iconv -f CP1251 -t UTF-16BE "$tmp/t1251.txt" > "$tmp/be.bin"
{ printf '\377\376'; cat "$tmp/le.bin"; } > "$out/utf16_text/marked_le.txt"
{ printf '\376\377'; cat "$tmp/be.bin"; } > "$out/utf16_text/marked_be.txt"
cp "$tmp/le.bin" "$out/utf16_text/unmarked_le.txt"
cp "$tmp/t1251.txt" "$out/utf16_text/ansi.txt"
/usr/bin/python3 - "$out/undo_stream" <<'PY'
import struct, sys
out = sys.argv[1]
def record(start, stop, group, text):
    body = struct.pack('<iii', start, stop, group) + text + b'\0'
    return struct.pack('<i', len(body)) + body
def history(index, records):
    return struct.pack('<ii', index, len(records)) + b''.join(records)
open(f'{out}/empty.bin', 'wb').write(history(0, []))
open(f'{out}/three.bin', 'wb').write(history(2, [record(0, 3, 0, b''), record(3, 4, 1, b'old\r\nbreak'),
                                                  record(1, 1, 1, b'x')]))
PY
# AVI files from ffmpeg: uncompressed 8-, 24- and 32-bit frames (stored top-down), MJPEG,
# and a file with a sound stream beside the video.
for spec in "bgr24 rawvideo r24" "bgra rawvideo r32" "pal8 rawvideo r8" "yuvj420p mjpeg mjpeg"; do
  set -- $spec
  ffmpeg -loglevel error -f lavfi -i testsrc=size=8x6:rate=10 -frames:v 2 -c:v "$2" -pix_fmt "$1" \
    "$out/avi_read/$3.avi"
done
ffmpeg -loglevel error -f lavfi -i testsrc=size=8x6:rate=5 -f lavfi -i sine=d=0.4 -t 0.4 -c:v rawvideo \
  -pix_fmt bgr24 -c:a pcm_u8 "$out/avi_read/with_sound.avi"
# Metafiles, placeable and enhanced, written by the tests' own script from the record
# layouts (no tool here writes them).
metafiles="$(cd "$(dirname "$0")" && pwd)/../tests/imaging/io/component/make_metafiles.py"
(cd "$out/metafile" && /usr/bin/python3 "$metafiles")
# Styled-text strings written from their layout by python3: a plain stretch (one record)
# and one with a coloured attribute starting inside it and ending at its end.
/usr/bin/python3 - "$out/styled_text" <<'PY'
import struct, sys
out = sys.argv[1]
def record(offset, style=0, background=-1, foreground=-1, context=0):
    return struct.pack('<iBbbBiiih', offset, style, -1 if style & 0x80 else 0, 0, 0, background, foreground,
                       context, 0) + b'\0' * 32 + struct.pack('<hh', 0, 0)
def styled(entries, text):
    return struct.pack('<i', len(entries)) + b''.join(r + struct.pack('<i', at) for r, at in entries) + text
open(f'{out}/plain.bin', 'wb').write(styled([(record(0), 0)], b'plain\r\ntext'))
open(f'{out}/coloured.bin', 'wb').write(styled([(record(0), 0), (record(4, 0x81, 0x00FFFF, 0xFF, 9), 4),
                                                (record(9), 9)], b'one coloured'))
PY
# Key lists in their INI-line form, as the lists save them: keywords with and without the
# reserved values, start/stop pairs with and without a stop key, a comment and CR LF ends.
printf '%s\r\n' '; keywords' 'for=3,1,9,4,255,-1,11,12,' 'do=1,0,0,0,0,0' '/*|*/=128,2,1,0,0,0,1,5,6,' \
  '//|=0,0,2,0,0,0,0,' > "$out/key_lists_ini/both.ini"
printf '%s\n' 'while=130,1,7,0,65280,536870911,' 'x|y|z=0,0,0,-1,0,0,3,' > "$out/key_lists_ini/lf.ini"
# IPTC injection: the JPEG files exiftool gave IPTC datasets (one with an extended length),
# cjpeg's plain file, ImageMagick's CMYK file (an Adobe segment and no JFIF one), and a
# file where exiftool put a digest, a copyright flag and an address beside the datasets.
cp "$tmp/a.jpg" "$tmp/big.jpg" "$tmp/plain.jpg" "$out/iptc_inject/"
cp "$out/jpeg_reader/cmyk.jpg" "$out/iptc_inject/"
cp "$tmp/a.jpg" "$out/iptc_inject/resources.jpg"
exiftool -q -overwrite_original -Photoshop:IPTCDigest=new -Photoshop:CopyrightFlag=True \
  -Photoshop:URL=http://example.org/ "$out/iptc_inject/resources.jpg"
# Lossless transforms: cjpeg's files behind six bytes of options (transform, grey and
# marker copying, then the cut rectangle's left, top, width and height in units of 4 pixels).
seed=0
for f in baseline progressive grey 444 rgb_restart cmyk; do
  printf "\\$(printf %o $((seed % 9)))\\$(printf %o $((seed % 6)))\\001\\001\\003\\002" \
    > "$out/jpeg_transform/$f.bin"
  cat "$out/jpeg_reader/$f.jpg" >> "$out/jpeg_transform/$f.bin"
  seed=$((seed + 5))
done
# Frame deletion: the GIF reader's seeds. HTTP addresses: with and without a port, a port
# that is not a number, an upper-case scheme and no path.
cp "$out"/gif_read/*.gif "$out/gif_frames/"
for url in 'http://example.org/a/b.jpg' 'http://host:8080/x?y=1' 'HTTP://h:port/' 'http://nopath' \
  'http://:0/' 'http://a:99999999999/b'; do
  printf '%s' "$url" > "$out/http_address/$(printf '%s' "$url" | md5sum | cut -c1-8)"
done
# Loading by name: the seeds of the dispatch's readers and of the GIF reader.
cp "$out"/detect_read/* "$out"/gif_read/* "$out/load_by_name/"
