// Times one conversion of the image model on a file made by an independent tool, for
// bench/dib_vs_imagemagick_ffmpeg.sh:
//
//   dib_convert build IN.rgb WIDTH HEIGHT   raw 8-bit RGB into a raster, then the timed
//                                           packed DIB of the whole raster
//   dib_convert decode IN.bmp               the timed decoding of a 24-bit BMP file's
//                                           packed DIB into a raster
//   dib_convert i420 IN.yuv WIDTH HEIGHT    the timed decoding of an I420 frame into a raster
//
// Prints the operation's name and its in-process seconds. Reading the file stays outside
// the timing; allocating the result stays inside it, since the DIB builder and decoder
// allocate theirs themselves. Nothing is written: the peers write to /dev/null.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/rtl/GlobalMemory.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The BITMAPFILEHEADER in front of a BMP file's packed DIB.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::int32_t kDibBitCount = 24;

template <typename F>
double Seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<TBytes> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamsize size = in.tellg();
  if (!in || size < 0) return std::nullopt;
  TBytes bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

// Kept in memory whatever its size, as the peers keep their pixels.
void PlaceInMemory(TRKBitmap& b) {
  b.Location = rkMemory;
  b.MemoryThreshold = INT32_MAX;
}

// Raw RGB rows, top row first, into the raster's blue-green-red rows.
bool FillFromRgb(const TBytes& rgb, std::int32_t width, std::int32_t height, TRKBitmap& b) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (width < 1 || height < 1 || rgb.size() != rowBytes * static_cast<std::size_t>(height)) return false;
  b.Allocate(width, height, rk24RGB);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = rgb.data() + rowBytes * static_cast<std::size_t>(y);
    std::uint8_t* to = b.GetScanLine(y);
    for (std::size_t i = 0; i < rowBytes; i += 3) {
      to[i] = from[i + 2];
      to[i + 1] = from[i + 1];
      to[i + 2] = from[i];
    }
  }
  return true;
}

std::optional<double> TimeBuild(const TBytes& rgb, std::int32_t width, std::int32_t height) {
  TRKBitmap raster;
  PlaceInMemory(raster);
  if (!FillFromRgb(rgb, width, height, raster)) return std::nullopt;
  HGLOBAL dib = nullptr;
  const double s = Seconds([&] { dib = _CopyBitmaptoDIBEx(&raster, 0, 0, 0, 0); });
  if (!dib) return std::nullopt;
  GlobalFree(dib);
  return s;
}

std::optional<double> TimeDecode(const TBytes& bmp) {
  if (bmp.size() <= kFileHeaderBytes || bmp[0] != 'B' || bmp[1] != 'M') return std::nullopt;
  TRKBitmap raster;
  PlaceInMemory(raster);
  std::int32_t bitCount = 0;
  const double s = Seconds(
      [&] { bitCount = _CopyDIB2BitmapEx(bmp.data() + kFileHeaderBytes, bmp.size() - kFileHeaderBytes, &raster); });
  if (bitCount != kDibBitCount) return std::nullopt;
  return s;
}

std::optional<double> TimeI420(const TBytes& frame, std::int32_t width, std::int32_t height) {
  TRKBitmap raster;
  PlaceInMemory(raster);
  bool decoded = false;
  const double s = Seconds([&] {
    raster.Allocate(width, height, rk24RGB);
    decoded = _CopyI420ToBitmap(frame.data(), frame.size(), &raster, true);
  });
  if (!decoded) return std::nullopt;
  return s;
}

std::optional<double> Run(int argc, char** argv) {
  if (argc < 3) return std::nullopt;
  const std::optional<TBytes> input = ReadFile(argv[2]);
  if (!input) return std::nullopt;
  if (argc == 3 && std::strcmp(argv[1], "decode") == 0) return TimeDecode(*input);
  if (argc != 5) return std::nullopt;
  const std::int32_t width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  if (std::strcmp(argv[1], "build") == 0) return TimeBuild(*input, width, height);
  if (std::strcmp(argv[1], "i420") == 0) return TimeI420(*input, width, height);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<double> seconds = Run(argc, argv);
  if (!seconds) {
    std::fprintf(stderr,
                 "usage: dib_convert build IN.rgb WIDTH HEIGHT | decode IN.bmp | i420 IN.yuv WIDTH HEIGHT\n"
                 "(also shown for an input that cannot be read or that the conversion refuses)\n");
    return 2;
  }
  std::printf("%s %.6f\n", argv[1], *seconds);
  return 0;
}
