#!/usr/bin/env bash
# The TIFF reader on an A4 page at 300 dpi in Group 4 (2480 x 3508, 80 lines of text set by PIL)
# and on a 24-megapixel uncompressed RGB page (6000 x 4000, a seeded ImageMagick plasma)
# against PIL (`Image.open(...).load()`) on the same files. Inputs are made once, untimed, on
# /dev/shm where it exists, the Group 4 page by libtiff's tiffcp.
#
# Like for like: both sides open the file, read it and decode it into an image in memory.
# PIL is timed inside Python around open and load, so its start-up (tens of milliseconds that
# vary by more than the G4 page takes) is not counted. tiffcp is no peer:
# it streams strips from file to file without ever holding the image, and on the G4 page
# its start-up varies by more than the page takes. PIL does not thread; it runs pinned to one
# processor and as it comes, and so does ours.
#
# Usage: bench/tiff_read_vs_pil.sh [RUNS]      (default 3)
# BUILD_DIR (default ~/.cache/tolvane-bench, Release) is configured and tiff_read built in it if needed.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

runs=${1:-3}
# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
require_imagemagick
require tiffcp libtiff-tools
require jq jq
ours=$(bench_driver tiff_read)
make_scratch tiff_read

/usr/bin/python3 - "$out/page.tif" <<'PY'
import random, sys
from PIL import Image, ImageDraw, ImageFont
random.seed(3)
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 9))) for _ in range(900)]
page = Image.new('1', (2480, 3508), 1)
draw = ImageDraw.Draw(page)
font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 34)
for line in range(80):
    draw.text((150, 150 + 40 * line), ' '.join(random.choice(words) for _ in range(16)), font=font, fill=0)
page.save(sys.argv[1], dpi=(300, 300))
PY
tiffcp -c g4 "$out/page.tif" "$out/fax.tif"
"$im" -seed 7 -size 6000x4000 plasma:fractal -depth 8 -type TrueColor "$out/plasma.tif"
tiffcp -c none "$out/plasma.tif" "$out/rgb.tif"

# peer_round KEY PIN...: one round of PIL, run through PIN (nothing, or pinned), each page's
# seconds recorded as KEY/pil/PAGE.
peer_round() {
  local key=$1
  shift
  "$@" /usr/bin/python3 - "$out" "$key" >>"$out/times" <<'PY'
import sys, time
from PIL import Image
out, key = sys.argv[1], sys.argv[2]
for page in ("fax", "rgb"):
    start = time.perf_counter()
    Image.open(f"{out}/{page}.tif").load()
    print(f"{key}/pil/{page} {time.perf_counter() - start:.6f}")
PY
}

for ((i = 0; i < runs; i++)); do
  record_ours "$ours" "$out/fax.tif" "$out/rgb.tif"
  peer_round peer1 pinned
  peer_round peer
done

table_header "$runs" "seconds, G4 page 2480 x 3508 and RGB page 6000 x 4000" pil
for page in fax rgb; do
  table_row "$page" "$(value "ours/$page")" "$(value "ours1/$page")" \
    "$(value "peer1/pil/$page")" "$(value "peer/pil/$page")" -
done
