// Prints the palette that TRKQuantizer builds for a raw 24-bit image (rows from the top,
// blue-green-red, no padding), one "blue green red" line per entry, then the index of every
// pixel, one per line.
//
// Usage: quantizer_palette_dump FILE WIDTH HEIGHT NCOL

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "imaging/model/Quantizer.h"
#include "imaging/model/RKBitmap.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT NCOL\n", argv[0]);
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
  TRKQuantizer q(b, palette, ncol);
  for (const TRGB& c : palette) std::printf("%d %d %d\n", c.b, c.g, c.r);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(b.GetScanLine(y));
    for (int x = 0; x < width; ++x) std::printf("%d\n", q.GetRGBIndex(row[x]));
  }
  return 0;
}
