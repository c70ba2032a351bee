// Turns or mirrors a binary PPM (P6) image, for the comparison with outside programs and
// with a plain model of the rotations' arithmetic.
//
// Usage: rotate_tool OP IN.ppm OUT.ppm [ANGLE]
//   OP: ccw, cw, half (quarter and half turns), fliph, flipv (mirrors), shear, shear-aa
//   (three shears, plain or blended), bilinear, bicubic (the quality rotation). The
//   rotations take ANGLE in degrees and a black background.
// Or --batch: cases one a line on standard input (tests/support/ToolBatch.h).
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/ppm_files.h"
#include "imaging/processing/geometry/Flip.h"
#include "imaging/processing/geometry/QualityRotate.h"
#include "imaging/processing/geometry/QuarterTurn.h"
#include "imaging/processing/geometry/ShearRotate.h"
#include "tests/support/ToolBatch.h"

namespace {

int RunCase(int argc, char** argv) {
  TRKBitmap image;
  if ((argc != 4 && argc != 5) || !ReadPpm(argv[2], image)) {
    std::cerr << "usage: rotate_tool OP IN.ppm OUT.ppm [ANGLE]\n";
    return 2;
  }
  const std::string op = argv[1];
  const double angle = argc == 5 ? std::strtod(argv[4], nullptr) : 0;
  TRKBitmap turned;
  PlaceInMemory(turned);
  if (op == "ccw" || op == "cw" || op == "half") {
    if (op == "ccw") _Rot90Ex(&image, &turned);
    if (op == "cw") _Rot90oEx(&image, &turned);
    if (op == "half") RotateHalfTurn(&image, &turned);
    WritePpm(argv[3], turned);
    return 0;
  }
  if (op == "fliph" || op == "flipv") {
    _FlipEx(&image, op == "fliph" ? fdHorizontal : fdVertical);
  } else if (op == "shear" || op == "shear-aa") {
    _RotateEx(&image, angle, op == "shear-aa", TRGB{}, {}, nullptr);
  } else if (op == "bilinear" || op == "bicubic") {
    _RKQRotate(&image, angle, 0, op == "bicubic" ? rkrBicubic : rkrBilinear, {}, nullptr);
  } else {
    std::cerr << "unknown operation " << op << "\n";
    return 2;
  }
  WritePpm(argv[3], image);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_batch::Main(argc, argv, RunCase); }
