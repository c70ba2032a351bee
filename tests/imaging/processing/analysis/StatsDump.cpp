// Prints our statistics of one or two binary PPM photographs, for check_statistics.py to
// hold against numpy: "hist R|G|B|Gray v0 .. v255", "colors N", "dominant P r g b", and
// for two images "diff" with the ten comparison figures.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "imaging/processing/analysis/Statistics.h"

namespace {

// Returns false for a header it does not accept or for missing pixel data. In the second case the
// raster is already allocated and partly filled, so callers must not use it.
bool ReadPpm(const char* Path, TRKBitmap& Raster) {
  std::ifstream in(Path, std::ios::binary);
  std::string magic;
  std::int32_t width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  // One whitespace byte separates the header from the pixels and is still unread after the last
  // number. Left there, it would shift every sample by one byte.
  in.get();
  // Failed number reads are caught here too, because they leave zeros. A maximum of 255 guarantees
  // one byte per sample.
  if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return false;
  Raster.Allocate(width, height, rk24RGB);
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(width));
  for (std::int32_t y = 0; y < height; ++y) {
    if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()))) return false;
    // PPM stores red, green, blue while TRGB starts with blue, hence the reversed indices.
    for (std::int32_t x = 0; x < width; ++x)
      Raster.SetPixels_rk24RGB(x, y, TRGB{row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return true;
}

}  // namespace

// Exits with 2 when no path is given, with 1 when an image cannot be read or the two cannot be
// compared, and with 0 otherwise. The first image's lines are already printed when the second one
// fails.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TRKBitmap a;
  if (!ReadPpm(argv[1], a)) return 1;
  std::vector<THistogramItem> hist(kHistogramLevels);
  _GetHistogram(&a, hist.data(), 0, 0, a.Width, a.Height);
  const char* names[] = {"R", "G", "B", "Gray"};
  for (int c = 0; c < 4; ++c) {
    std::cout << "hist " << names[c];
    for (const THistogramItem& h : hist) std::cout << ' ' << (c == 0 ? h.R : c == 1 ? h.G : c == 2 ? h.B : h.Gray);
    std::cout << '\n';
  }
  std::cout << "colors " << _GetImageNumColors(&a, 0, 0, a.Width, a.Height) << '\n';
  TRGB dominant{};
  const std::int32_t percent = _GetDominantColor(&a, dominant);
  // The braces widen each channel to int; a byte would be printed as a character.
  std::cout << "dominant " << percent << ' ' << int{dominant.r} << ' ' << int{dominant.g} << ' ' << int{dominant.b}
            << '\n';
  if (argc > 2) {
    TRKBitmap b;
    if (!ReadPpm(argv[2], b)) return 1;
    TImageDiff d{};
    bool equal = false;
    if (!_RKComputeDiff(&a, &b, d, equal)) return 1;
    // Seventeen significant digits let the reader recover each double exactly. The line ends with
    // an eleventh field, 1 for equal images and 0 for others.
    std::printf("diff %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %d\n", d.PSNRMin, d.PSNRMax,
                d.MSEMin, d.MSEMax, d.RMSEMin, d.RMSEMax, d.PeakMin, d.PeakMax, d.MAEMin, d.MAEMax, equal ? 1 : 0);
  }
  return 0;
}
