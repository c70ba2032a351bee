// Prints the palette that TRKQuantizer builds for a raw 24-bit image (rows from the top,
// blue-green-red, no padding), one "blue green red" line per entry, then the index of every
// pixel, one per line. The way "network" builds TNeuralQuantizer itself, so that colour
// counts the quantiser hands to median cut reach the network too.
//
// Usage: quantizer_palette_dump FILE WIDTH HEIGHT NCOL [quantizer|network]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "imaging/model/color/NeuralQuantizer.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"

int main(int argc, char** argv) {
  const std::string way = argc == 6 ? argv[5] : "quantizer";
  if ((argc != 5 && argc != 6) || (way != "quantizer" && way != "network")) {
    std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT NCOL [quantizer|network]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const int ncol = std::atoi(argv[4]);
  if (width < 1 || height < 1 || bytes.size() != static_cast<std::size_t>(width) * height * 3) {
    std::fprintf(stderr, "the file does not hold %d x %d pixels\n", width, height);
    return 2;
  }
  TRKBitmap b;
  b.Location = rkMemory;
  b.Allocate(width, height, rk24RGB);
  for (int y = 0; y < height; ++y) std::memcpy(b.GetScanLine(y), &bytes[static_cast<std::size_t>(y) * width * 3], width * 3);
  std::vector<TRGB> palette(ncol);
  std::unique_ptr<TRKQuantizer> quantizer;
  std::unique_ptr<TNeuralQuantizer> network;
  std::function<int(TRGB)> indexOf;
  if (way == "network") {
    network = std::make_unique<TNeuralQuantizer>(b, palette, kAutomaticQuality, ncol);
    indexOf = [&](TRGB c) { return network->Search(c.b, c.g, c.r); };
  } else {
    quantizer = std::make_unique<TRKQuantizer>(b, palette, ncol);
    indexOf = [&](TRGB c) { return quantizer->GetRGBIndex(c); };
  }
  for (const TRGB& c : palette) std::printf("%d %d %d\n", c.b, c.g, c.r);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(b.GetScanLine(y));
    for (int x = 0; x < width; ++x) std::printf("%d\n", indexOf(row[x]));
  }
  return 0;
}
