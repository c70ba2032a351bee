// The colour and tone workers for check_color_tone.py:
//
//   color_tool negative IN.ppm OUT.ppm     _Negative over the whole image
//   color_tool gamma-table GAMMA           the 256 entries of the gamma table
//   color_tool equalize-table LO HI        the 256 entries of T2(T1(i)) of one channel
//   color_tool models                      for each "R G B" line on stdin: RGB2HSL (h s l),
//                                          RGB2HSV (H S V), HSL2RGB of (h s l) shifted by
//                                          the next three numbers of the line, HSV2RGB of (H S V)
// Or --batch: cases one a line on standard input (tests/support/ToolBatch.h); models, which
// reads standard input itself, runs alone.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/ColorSpaces.h"
#include "imaging/processing/color/ToneTables.h"
#include "tests/support/ImageTools.h"
#include "tests/support/ToolBatch.h"

namespace {

void PrintTable(const TToneTable& t) {
  for (const std::uint8_t v : t) std::cout << int{v} << "\n";
}

int Models() {
  int r = 0, g = 0, b = 0;
  double dh = 0, ds = 0, dl = 0;
  while (std::cin >> r >> g >> b >> dh >> ds >> dl) {
    const TRGB c = CreateRGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    double h = 0, s = 0, l = 0;
    RGB2HSL(c, h, s, l);
    std::int32_t H = 0, S = 0, V = 0;
    RGB2HSV(c, H, S, V);
    TRGB fromHsl{}, fromHsv{};
    HSL2RGB(fromHsl, h + dh, s + ds, l + dl);
    HSV2RGB(fromHsv, H, S, V);
    std::printf("%.17g %.17g %.17g %d %d %d %d %d %d %d %d %d\n", h, s, l, H, S, V, fromHsl.r, fromHsl.g, fromHsl.b,
                fromHsv.r, fromHsv.g, fromHsv.b);
  }
  return 0;
}

}  // namespace

namespace {

int RunCase(int argc, char** argv) {
  const std::string op = argc > 1 ? argv[1] : "";
  if (op == "negative" && argc == 4) {
    TRKBitmap raster;
    const image_tools::RgbaImage in = image_tools::ReadNetpbm(argv[2]);
    if (in.width == 0) return 1;
    image_tools::RasterFrom(in, raster);
    _Negative(&raster, 0, 0, raster.Width, raster.Height, nullptr, nullptr);
    image_tools::WritePpm(raster, argv[3]);
    return 0;
  }
  if (op == "gamma-table" && argc == 3) {
    PrintTable(GammaTable(std::atof(argv[2])));
    return 0;
  }
  if (op == "equalize-table" && argc == 4) {
    const TToneTable low = EqualizeLowTable(static_cast<std::uint8_t>(std::atoi(argv[2])));
    const TToneTable high = EqualizeHighTable(static_cast<std::uint8_t>(std::atoi(argv[3])));
    TToneTable both{};
    for (std::size_t i = 0; i < both.size(); ++i) both[i] = high[low[i]];
    PrintTable(both);
    return 0;
  }
  if (op == "models" && argc == 2) return Models();
  std::cerr << "usage: color_tool negative IN OUT | gamma-table G | equalize-table LO HI | models\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return tool_batch::Main(argc, argv, RunCase); }
