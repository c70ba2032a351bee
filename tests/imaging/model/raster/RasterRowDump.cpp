// Writes the rows of rasters of every format and storage, filled by a fixed formula, for
// check_row_layout.py to compare with numpy's packing of the same pixels.
//
// Usage: raster_row_dump FOLDER. For each storage S (memory, file, framework) and format F
// it writes S_F.bin, the rows top row first, RowLen bytes each; for framework storage also
// framework_F_buffer.bin, the framework bitmap's whole buffer from its lowest address.
#include <cstdio>
#include <fstream>
#include <string>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"

namespace {

constexpr int kWidth = 37;
constexpr int kHeight = 5;

void Paint(TRKBitmap& b) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      switch (b.PixelFormat) {
        case rk1g: b.SetPixels_rk1g(x, y, (x * 7 + y * 3) % 5 < 2); break;
        case rk8p:
        case rk8g: b.SetPixels_rk8(x, y, static_cast<std::uint8_t>(x * 37 + y * 11)); break;
        case rk16g: b.SetPixels_rk16g(x, y, static_cast<std::uint16_t>(x * 4099 + y * 257 + 1)); break;
        case rk24RGB:
          b.SetPixels_rk24RGB(x, y, CreateRGB(static_cast<std::uint8_t>(x * 13 + y), static_cast<std::uint8_t>(x * 5 + y * 17),
                                              static_cast<std::uint8_t>(x + y * 29)));
          break;
        case rknull: break;
      }
    }
  }
}

void Write(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: raster_row_dump FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  DefTEMPPATH = folder;
  const char* formatNames[] = {"rknull", "rk1g", "rk8p", "rk8g", "rk16g", "rk24RGB"};
  struct Place {
    const char* name;
    TRKLocation location;
    std::int32_t threshold;
  };
  for (Place place : {Place{"memory", rkMemory, INT32_MAX}, Place{"file", rkFile, 0}, Place{"framework", rkTBitmap, 0}}) {
    for (TRKPixelFormat format : {rk1g, rk8p, rk8g, rk16g, rk24RGB}) {
      if (place.location == rkTBitmap && format == rk16g) continue;  // no 16-bit framework form
      TRKBitmap b;
      b.Location = place.location;
      b.MemoryThreshold = place.threshold;
      b.Allocate(kWidth, kHeight, format);
      if (b.Location != place.location) {
        std::fprintf(stderr, "%s storage was not used\n", place.name);
        return 1;
      }
      Paint(b);
      std::string base = folder + "/" + place.name + "_" + formatNames[format];
      std::string rows;
      for (int r = 0; r < kHeight; ++r) rows.append(reinterpret_cast<const char*>(b.GetScanLine(r)), b.GetRowLen());
      Write(base + ".bin", reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size());
      if (place.location == rkTBitmap) {
        auto* lowest = static_cast<const std::uint8_t*>(b.FrameworkBitmap->ScanLine(kHeight - 1));
        Write(base + "_buffer.bin", lowest, static_cast<std::size_t>(b.GetRowLen()) * kHeight);
      }
    }
  }
  return 0;
}
