// Runs one filter, effect or wand on a binary PPM (P6) picture, for the comparison with
// outside programs. The wand writes its mask as a picture: white where selected.
//
// Usage: filters_tool conv K0 .. K8 DIVISOR IN.ppm OUT.ppm
//        filters_tool blur RADIUS IN.ppm OUT.ppm
//        filters_tool morph WINDOWSIZE OP IN.ppm OUT.ppm     (OP 0 max, 1 min, 2 open, 3 close)
//        filters_tool wand|wandglobal X Y TOLERANCE IN.ppm OUT.ppm
// Or --batch: cases one a line on standard input (tests/support/ToolBatch.h).
#include <iostream>
#include <string>
#include <vector>

#include "bench/ppm_files.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/processing/filters/Convolution.h"
#include "imaging/processing/filters/GaussianBlur.h"
#include "imaging/processing/morphology/MorphFilter.h"
#include "imaging/processing/wand/MagicWand.h"
#include "tests/support/ToolBatch.h"

namespace {

void MaskToPicture(TRKMask& Mask, TRKBitmap& Picture) {
  for (std::int32_t y = 0; y < Picture.Height; ++y)
    for (std::int32_t x = 0; x < Picture.Width; ++x) {
      const std::uint8_t v = Mask.GetPixel(x, y) != 0 ? 255 : 0;
      Picture.SetPixels_rk24RGB(x, y, TRGB{v, v, v});
    }
}

int Usage() {
  std::cerr << "usage: filters_tool conv K0..K8 DIVISOR | blur RADIUS | morph WINDOWSIZE OP |"
               " wand|wandglobal X Y TOLERANCE, then IN.ppm OUT.ppm\n";
  return 2;
}

}  // namespace

namespace {

int RunCase(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string op = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc - 2);
  TRKBitmap picture;
  if (!ReadPpm(argv[argc - 2], picture)) return Usage();
  if (op == "conv" && args.size() == 10) {
    TGraphFilter filter{};
    for (int k = 0; k < 9; ++k) filter.Values[k / 3][k % 3] = std::stoi(args[static_cast<std::size_t>(k)]);
    filter.Divisor = std::stoi(args[9]);
    TProgressRec progress;
    _ApplyFilter(&picture, filter, 0, 0, picture.Width, picture.Height, progress);
  } else if (op == "blur" && args.size() == 1) {
    _RKGBlur(&picture, std::stod(args[0]), nullptr, nullptr);
  } else if (op == "morph" && args.size() == 2) {
    _MorphFilter(&picture, std::stoi(args[0]), std::stoi(args[1]), 0, 0, picture.Width, picture.Height, nullptr,
                 nullptr);
  } else if ((op == "wand" || op == "wandglobal") && args.size() == 3) {
    TRKMask mask;
    mask.AllocateBits(picture.Width, picture.Height, 1);
    const std::int32_t x = std::stoi(args[0]), y = std::stoi(args[1]), tolerance = std::stoi(args[2]);
    if (op == "wand")
      _MakeMagicWandPointsEx(&picture, x, y, false, tolerance, &mask);
    else
      _MakeMagicWandPointsEx2(&picture, x, y, tolerance, &mask);
    MaskToPicture(mask, picture);
  } else {
    return Usage();
  }
  WritePpm(argv[argc - 1], picture);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_batch::Main(argc, argv, RunCase); }
