/*
 * Both directions move one row at a time through a buffer of width * 3 bytes and swap each pixel's
 * first and third bytes, because the file stores red first and the raster blue first.
 */
#pragma once
// Binary PPM (P6, 8 bits) photographs in and out of 24-bit rasters in memory, for the
// benchmark drivers and the tools that hand images to outside programs.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "raster_placement.h"

inline bool ReadPpm(const char* path, TRKBitmap& b) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Takes the single whitespace byte after 255; left unread, it would become the first red sample
  // and shift the rest by one.
  in.get();
  if (!in || magic != "P6" || maxval != 255 || width < 1 || height < 1) return false;
  PlaceInMemory(b);
  b.Allocate(width, height, rk24RGB);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    // A short file ends here with b already allocated and only the rows above y filled.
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

// Needs b in rk24RGB already, as three bytes per pixel are read without checking the format.
inline void WritePpm(const char* path, TRKBitmap& b) {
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
