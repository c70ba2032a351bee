# Decodes an image file with PIL into a PAM of red, green, blue and alpha (maxval 255), and
# writes PIL's view of the file beside it: its mode and the background colour it found.
# Usage: pil_to_pam.py IN OUT.pam OUT.txt
import sys
from PIL import Image

im = Image.open(sys.argv[1])
im.load()
background = im.info.get('background')
if isinstance(background, int) and im.mode == 'P':
    background = tuple(im.getpalette()[3 * background:3 * background + 3])
mode = im.mode
rgba = im.convert('RGBA')
with open(sys.argv[2], 'wb') as f:
    f.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % rgba.size)
    f.write(rgba.tobytes())
with open(sys.argv[3], 'w') as f:
    f.write('%s %s\n' % (mode, background))
