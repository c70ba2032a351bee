#!/usr/bin/python3
# Writes TIFF files with tiffcp, tiffset, fax2tiff, exiftool, ImageMagick and PIL, and beside
# each the pixels an independent reader gives for it: PIL (or ImageMagick) reading the file's
# uncompressed copy made by `tiffcp -c none` (orientations: ImageMagick's upright copy).
# manifest.txt lists per line: the reference's name, the file, its kind (rgb; alpha, with a
# mask to compare; jpeg, for the JPEG codec adapter), the orientation to apply (0 none) and
# the page index.
import os, struct, subprocess, sys
import numpy as np
from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
manifest = []

def run(*args):
    subprocess.run(args, check=True, capture_output=True)

def p(name):
    return os.path.join(out, name)

W, H = 37, 23
yy, xx = np.mgrid[0:H, 0:W]
rgb = np.stack([(xx * 7) % 256, (yy * 11) % 256, (xx * yy) % 256], -1).astype(np.uint8)
alpha = ((xx + yy) * 9 % 256).astype(np.uint8)
grey = ((xx * 5 + yy * 3) % 256).astype(np.uint8)
bits = ((xx // 3 + yy // 2) % 2 == 0) | (xx > 30)

def reference(name, image, with_alpha=False):
    image = image.convert('RGBA' if with_alpha else 'RGB')
    image.save(p(name + '.png'))

def add(name, file, kind='rgb', orientation=0, page=0):
    manifest.append(f'{name} {file} {kind} {orientation} {page}')

def variants(name, source, options, kind='rgb'):
    # Every variant's pixels are those of the source's uncompressed copy.
    run('tiffcp', '-c', 'none', source, p(name + '_none.tif'))
    ref = Image.open(p(name + '_none.tif'))
    reference(name, ref, kind == 'alpha')
    for tag, args in options:
        file = f'{name}_{tag}.tif'
        run('tiffcp', *args, source, p(file))
        add(name, file, kind)

common = [('none', ['-c', 'none']), ('packbits', ['-c', 'packbits']), ('lzw', ['-c', 'lzw']),
          ('lzw_pred', ['-c', 'lzw:2']), ('tiles', ['-c', 'none', '-t', '-w', '16', '-l', '16']),
          ('tiles_lzw', ['-c', 'lzw', '-t', '-w', '16', '-l', '16']), ('strips3', ['-c', 'none', '-r', '3']),
          ('big_endian', ['-c', 'packbits', '-B'])]

Image.fromarray(rgb).save(p('rgb_src.tif'))
variants('rgb', p('rgb_src.tif'), common + [('separate', ['-c', 'none', '-p', 'separate']),
                                            ('separate_lzw', ['-c', 'lzw:2', '-p', 'separate'])])
Image.fromarray(grey).save(p('grey_src.tif'))
variants('grey', p('grey_src.tif'), common)
Image.fromarray(np.dstack([rgb, alpha])).save(p('rgba_src.tif'))
variants('rgba', p('rgba_src.tif'), common, 'alpha')
Image.fromarray(np.dstack([grey, alpha])).save(p('la_src.tif'))
variants('la', p('la_src.tif'), [('none', ['-c', 'none']), ('lzw', ['-c', 'lzw'])], 'alpha')
Image.fromarray(rgb).quantize(50).save(p('palette_src.tif'))
variants('palette', p('palette_src.tif'), common)

# 16-bit grey and RGB: the high byte of each sample.
grey16 = (grey.astype(np.uint16) * 257 + xx.astype(np.uint16))
Image.fromarray(grey16, 'I;16').save(p('grey16_src.tif'))
run('tiffcp', '-c', 'none', p('grey16_src.tif'), p('grey16_none.tif'))
reference('grey16', Image.fromarray((np.asarray(Image.open(p('grey16_none.tif'))).astype(np.uint16) >> 8).astype(np.uint8)))
for tag, args in [('none', ['-c', 'none']), ('lzw_pred', ['-c', 'lzw:2']), ('big_endian', ['-c', 'none', '-B'])]:
    run('tiffcp', *args, p('grey16_src.tif'), p(f'grey16_{tag}.tif'))
    add('grey16', f'grey16_{tag}.tif')

# Fewer bits per sample, written by ImageMagick, read back by ImageMagick.
Image.fromarray(grey).save(p('grey_src.png'))
Image.fromarray(rgb).save(p('rgb_src.png'))
for name, args in [('grey4', ['-depth', '4']), ('grey2', ['-depth', '2']),
                   ('palette4', ['-colors', '16', '-type', 'Palette', '-depth', '4']),
                   ('palette1', ['-colors', '2', '-type', 'Palette', '-depth', '1'])]:
    source = p('grey_src.png') if name.startswith('grey') else p('rgb_src.png')
    run('convert', source, *args, '-compress', 'none', p(name + '_src.tif'))
    run('tiffcp', '-c', 'none', p(name + '_src.tif'), p(name + '_none.tif'))
    raw = subprocess.run(['convert', p(name + '_none.tif'), '-depth', '8', 'rgb:-'], check=True,
                         capture_output=True).stdout
    reference(name, Image.frombytes('RGB', (W, H), raw))
    for tag, extra in [('none', ['-c', 'none']), ('packbits', ['-c', 'packbits'])]:
        run('tiffcp', *extra, p(name + '_src.tif'), p(f'{name}_{tag}.tif'))
        add(name, f'{name}_{tag}.tif')

# CMYK samples as PIL reads them, through k' = 255 - K; R = (255 - C) k' / 255.
run('convert', p('rgb_src.png'), '-colorspace', 'CMYK', p('cmyk_src.tif'))
run('tiffcp', '-c', 'none', p('cmyk_src.tif'), p('cmyk_none.tif'))
c = np.asarray(Image.open(p('cmyk_none.tif'))).astype(np.uint32)
k = 255 - c[..., 3]
reference('cmyk', Image.fromarray(np.stack([(255 - c[..., i]) * k // 255 for i in range(3)], -1).astype(np.uint8)))
for tag, args in [('none', ['-c', 'none']), ('lzw', ['-c', 'lzw'])]:
    run('tiffcp', *args, p('cmyk_src.tif'), p(f'cmyk_{tag}.tif'))
    add('cmyk', f'cmyk_{tag}.tif')

# Bilevel pages in every fax coding and both fill orders, min-is-black (from PIL) and
# min-is-white (from ImageMagick).
FW, FH = 203, 41
fy, fx = np.mgrid[0:FH, 0:FW]
page = ((fx // 7 + fy // 5) % 3 == 0) | ((fx - 100) ** 2 + (fy - 20) ** 2 < 150) | (fx > 190)
Image.fromarray(page).save(p('bw_black_src.tif'))
run('convert', p('bw_black_src.tif'), '-compress', 'none', p('bw_white_src.tif'))
fax = [('none', ['-c', 'none']), ('packbits', ['-c', 'packbits']), ('lzw', ['-c', 'lzw']),
       ('g3', ['-c', 'g3']), ('g3_2d', ['-c', 'g3:2d']), ('g3_fill', ['-c', 'g3:2d:fill']),
       ('g4', ['-c', 'g4']), ('g3_lsb', ['-c', 'g3', '-f', 'lsb2msb']), ('g4_lsb', ['-c', 'g4', '-f', 'lsb2msb']),
       ('g4_strips', ['-c', 'g4', '-r', '8']), ('g4_tiles', ['-c', 'g4', '-t', '-w', '32', '-l', '16'])]
for sense in ('black', 'white'):
    variants('bw_' + sense, p(f'bw_{sense}_src.tif'), fax)
# Pages made by fax2tiff from the raw Group 3 rows of a page tiffcp coded in one strip:
# two-dimensional with EOL alignment and least significant bits first,
# Group 4, and one-dimensional without alignment, most significant bits first.
run('tiffcp', '-c', 'g3', '-r', '100000', p('bw_white_src.tif'), p('bw_g3_whole.tif'))
whole = Image.open(p('bw_g3_whole.tif'))
offset, count = whole.tag_v2[273][0], whole.tag_v2[279][0]
with open(p('bw_g3_whole.tif'), 'rb') as f:
    f.seek(offset)
    raw = f.read(count)
with open(p('bw_g3.raw'), 'wb') as f:
    f.write(raw)
for tag, args in [('g3_2d', ['-6', '-a']), ('g4', ['-8']), ('g3_1d', ['-5', '-p', '-m'])]:
    file = f'fax2tiff_{tag}.tif'
    run('fax2tiff', '-M', '-X', str(FW), *args, '-o', p(file), p('bw_g3.raw'))
    run('tiffcp', '-c', 'none', p(file), p(f'fax2tiff_{tag}_none.tif'))
    reference(f'fax2tiff_{tag}', Image.open(p(f'fax2tiff_{tag}_none.tif')))
    add(f'fax2tiff_{tag}', file)

# A Group 4 page coded by hand with a horizontal code of two runs of no pixels (row 0),
# which the codes of row 1 count in their reference row, and rows below that copy the one
# above: a decoder that lost step at row 1 shifts all of them. libtiff gives the pixels.
g4_rows = ['001' '1000' '11' '001' '00110101' '0000110111' '1',  # H w3 b2, H w0 b0, V0
           '001' '1000' '010' '1' '1',                          # H w3 b1, V0, V0
           '001' '0111' '10' '001' '1000' '0000110111']         # H w2 b3, H w3 b0
g4_bits = ''.join(g4_rows) + '111' * 5 + '000000000001' * 2
g4_bits += '0' * (-len(g4_bits) % 8)
g4_strip = bytes(int(g4_bits[i:i + 8], 2) for i in range(0, len(g4_bits), 8))
g4_entries = [(256, 3, 8), (257, 3, 8), (258, 3, 1), (259, 3, 4), (262, 3, 0), (273, 4, 8), (278, 3, 8),
              (279, 4, len(g4_strip))]
with open(p('g4_zero_runs.tif'), 'wb') as f:
    f.write(b'II*\0' + struct.pack('<I', 8 + len(g4_strip)) + g4_strip + struct.pack('<H', len(g4_entries)))
    for tag, kind, value in g4_entries:
        f.write(struct.pack('<HHI', tag, kind, 1) + struct.pack('<HH' if kind == 3 else '<I', *((value, 0) if kind == 3 else (value,))))
    f.write(struct.pack('<I', 0))
run('tiffcp', '-c', 'none', p('g4_zero_runs.tif'), p('g4_zero_runs_none.tif'))
reference('g4_zero_runs', Image.open(p('g4_zero_runs_none.tif')))
add('g4_zero_runs', 'g4_zero_runs.tif')

# Pages of a multi-page file.
run('tiffcp', p('grey_none.tif'), p('rgb_none.tif'), p('palette_none.tif'), p('multi.tif'))
add('grey', 'multi.tif', 'rgb', 0, 0)
add('rgb', 'multi.tif', 'rgb', 0, 1)
add('palette', 'multi.tif', 'rgb', 0, 2)

# The eight orientations, upright as ImageMagick's -auto-orient puts them, with the alpha mask.
for o in range(1, 9):
    run('tiffcp', '-c', 'lzw', p('rgba_none.tif'), p(f'orient{o}.tif'))
    run('tiffset', '-s', '274', str(o), p(f'orient{o}.tif'))
    run('convert', p(f'orient{o}.tif'), '-auto-orient', 'PNG32:' + p(f'orient{o}.png'))
    add(f'orient{o}', f'orient{o}.tif', 'alpha', o)

# An EXIF sub-directory and IPTC datasets written by exiftool (its IPTC tag is LONGs).
run('tiffcp', '-c', 'none', p('rgb_none.tif'), p('exif.tif'))
run('exiftool', '-q', '-overwrite_original', '-ExposureTime=1/125', '-FNumber=5.6', '-ISO=200',
    '-DateTimeOriginal=2026:12:12 10:00:00', '-UserComment=beacon test', '-FocalLength=35', '-Make=Tolvane',
    '-IPTC:ObjectName=Harbour', '-IPTC:Keywords=alpha', p('exif.tif'))
add('rgb', 'exif.tif')

# JPEG pages go to the JPEG codec adapter; their pixels are those tiffcp decodes, in
# strips and in tiles, held as YCbCr (-c jpeg) or as RGB (-c jpeg:r, as many scanners write).
for tag, args in [('jpeg', ['-c', 'jpeg']), ('jpeg_tiles', ['-c', 'jpeg', '-t', '-w', '16', '-l', '16']),
                  ('jpeg_rgb', ['-c', 'jpeg:r']), ('jpeg_rgb_tiles', ['-c', 'jpeg:r', '-t', '-w', '16', '-l', '16'])]:
    run('tiffcp', *args, p('rgb_none.tif'), p(f'rgb_{tag}.tif'))
    run('tiffcp', '-c', 'none', p(f'rgb_{tag}.tif'), p(f'rgb_{tag}_none.tif'))
    reference(f'rgb_{tag}', Image.open(p(f'rgb_{tag}_none.tif')))
    add(f'rgb_{tag}', f'rgb_{tag}.tif', 'jpeg')

with open(p('manifest.txt'), 'w') as f:
    f.write('\n'.join(manifest) + '\n')
