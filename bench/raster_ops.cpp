// Times fill, copy and resize of one large 24-bit raster, in memory or in a mapped
// temporary file, and memcpy of the same byte count for the memory bandwidth beside it.
//
// Usage: raster_ops memory|mapped [SIDE]   (default side 10000 pixels)
// Prints one line per operation: name, seconds, and for the copies MB/s (10^6 bytes).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Color.h"

namespace {

constexpr std::int32_t kDefaultSide = 10000;
constexpr TColor kFillColour = 0x00336699;
// Resizing grows each side by a fifth, the old image centred.
constexpr int kGrowthPercent = 120;

template <typename F>
double Seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Place(TRKBitmap& b, bool mapped) {
  b.Location = mapped ? rkFile : rkMemory;
  b.MemoryThreshold = mapped ? 0 : INT32_MAX;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "memory") != 0 && std::strcmp(argv[1], "mapped") != 0)) {
    std::fprintf(stderr, "usage: raster_ops memory|mapped [SIDE]\n");
    return 2;
  }
  const bool mapped = std::strcmp(argv[1], "mapped") == 0;
  const std::int32_t side = argc > 2 ? std::atoi(argv[2]) : kDefaultSide;
  TRKBitmap source, copy;
  Place(source, mapped);
  Place(copy, mapped);
  const double bytes = 3.0 * side * side;

  double fill = Seconds([&] {
    source.Allocate(side, side, rk24RGB);
    source.Fill(kFillColour);
  });
  copy.Allocate(side, side, rk24RGB);
  copy.Fill(0);  // touched first, as memcpy's buffers below are, so that page faults stay out
  double copyRect = Seconds([&] { source.CopyRectTo(&copy, 0, 0, 0, 0, side, side); });
  double resize = Seconds([&] {
    std::int32_t grown = side * kGrowthPercent / 100;
    copy.Resize(grown, grown, 0, 0, rkhCenter, rkvCenter);
  });

  auto a = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bytes));
  auto b = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bytes));
  std::memset(a.get(), 1, static_cast<std::size_t>(bytes));
  std::memset(b.get(), 2, static_cast<std::size_t>(bytes));
  double plainCopy = Seconds([&] { std::memcpy(b.get(), a.get(), static_cast<std::size_t>(bytes)); });

  if (source.Location != (mapped ? rkFile : rkMemory)) {
    std::fprintf(stderr, "the raster did not get the storage asked for\n");
    return 1;
  }
  std::printf("fill    %.3f s\n", fill);
  std::printf("copy    %.3f s  %.0f MB/s\n", copyRect, bytes / copyRect / 1e6);
  std::printf("resize  %.3f s\n", resize);
  std::printf("memcpy  %.3f s  %.0f MB/s\n", plainCopy, bytes / plainCopy / 1e6);
  return 0;
}
