// Quantises or dithers a binary PPM (P6) photograph with the image model's workers.
//
//   quantize_photo colors N IN.ppm OUT.ppm   reduce to N colours (_ConvertToEx), write PPM
//   quantize_photo speed IN.ppm              time SetPixelFormat(rk8p) and the ordered dither
//                                            of the same image; prints "quantize S" and
//                                            "dither S" in seconds

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/ColorReduction.h"
#include "imaging/model/raster/RKBitmap.h"

namespace {

bool ReadPpm(const char* path, TRKBitmap& b) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  if (!in || magic != "P6" || maxval != 255 || width < 1 || height < 1) return false;
  b.Allocate(width, height, rk24RGB);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()))) return false;
    std::uint8_t* to = b.GetScanLine(y);
    for (int x = 0; x < width; ++x) {
      to[3 * x] = row[3 * x + 2];
      to[3 * x + 1] = row[3 * x + 1];
      to[3 * x + 2] = row[3 * x];
    }
  }
  return true;
}

void WritePpm(const char* path, TRKBitmap& b) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << b.Width << " " << b.Height << "\n255\n";
  std::vector<std::uint8_t> row(static_cast<std::size_t>(b.Width) * 3);
  for (int y = 0; y < b.Height; ++y) {
    const std::uint8_t* from = b.GetScanLine(y);
    for (int x = 0; x < b.Width; ++x) {
      row[3 * x] = from[3 * x + 2];
      row[3 * x + 1] = from[3 * x + 1];
      row[3 * x + 2] = from[3 * x];
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
}

template <typename F>
double Seconds(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  TRKBitmap image;
  if (argc == 5 && std::strcmp(argv[1], "colors") == 0 && ReadPpm(argv[3], image)) {
    _ConvertToEx(image, std::stoi(argv[2]), nullptr, nullptr, nullptr);
    WritePpm(argv[4], image);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "speed") == 0 && ReadPpm(argv[2], image)) {
    TRKBitmap copy;
    copy.Assign(&image);
    std::cout << "quantize " << Seconds([&] { image.SetPixelFormat(rk8p); }) << "\n";
    TProgressRec none;
    std::cout << "dither " << Seconds([&] { _ConvertToBWOrdered(copy, none); }) << "\n";
    return 0;
  }
  std::cerr << "usage: quantize_photo colors N IN.ppm OUT.ppm | quantize_photo speed IN.ppm\n";
  return 2;
}
