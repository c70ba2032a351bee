// The image model's DIB conversions on files made by an independent tool, for
// bench/dib_vs_imagemagick_ffmpeg.sh. A Google Benchmark program:
//
//   dib_convert WIDTH HEIGHT IN.rgb IN.bmp IN.yuv [--benchmark_... flags]
//
//   build    the packed DIB of a raster filled from raw 8-bit RGB (the filling untimed)
//   decode   reading the 24-bit BMP file and decoding its packed DIB into a raster
//   i420     reading the I420 frame file and decoding it into a raster
//
// The decoders read their file inside the timing, as the peers do; every result is
// allocated inside it, since the DIB builder and decoder allocate theirs themselves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/rtl/memory/GlobalMemory.h"
#include "raster_placement.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The BITMAPFILEHEADER in front of a BMP file's packed DIB.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::int32_t kDibBitCount = 24;

TBytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamsize size = in.tellg();
  if (!in || size < 0) throw std::runtime_error(std::string("cannot read ") + path);
  TBytes bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw std::runtime_error(std::string("cannot read ") + path);
  return bytes;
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

void Build(benchmark::State& state, const char* rgbPath, std::int32_t width, std::int32_t height) {
  TRKBitmap raster;
  PlaceInMemory(raster);
  if (!FillFromRgb(ReadFile(rgbPath), width, height, raster)) return state.SkipWithError("raw RGB of another size");
  for (auto _ : state) {
    HGLOBAL dib = _CopyBitmaptoDIBEx(&raster, 0, 0, 0, 0);
    if (!dib) return state.SkipWithError("no DIB built");
    state.PauseTiming();
    GlobalFree(dib);
    state.ResumeTiming();
  }
}

void Decode(benchmark::State& state, const char* bmpPath) {
  for (auto _ : state) {
    const TBytes bmp = ReadFile(bmpPath);
    if (bmp.size() <= kFileHeaderBytes || bmp[0] != 'B' || bmp[1] != 'M') return state.SkipWithError("not a BMP file");
    std::optional<TRKBitmap> raster(std::in_place);
    PlaceInMemory(*raster);
    if (_CopyDIB2BitmapEx(bmp.data() + kFileHeaderBytes, bmp.size() - kFileHeaderBytes, &*raster) != kDibBitCount)
      return state.SkipWithError("not a 24-bit DIB");
    state.PauseTiming();
    raster.reset();
    state.ResumeTiming();
  }
}

void I420(benchmark::State& state, const char* yuvPath, std::int32_t width, std::int32_t height) {
  for (auto _ : state) {
    const TBytes frame = ReadFile(yuvPath);
    std::optional<TRKBitmap> raster(std::in_place);
    PlaceInMemory(*raster);
    raster->Allocate(width, height, rk24RGB);
    if (!_CopyI420ToBitmap(frame.data(), frame.size(), &*raster, true)) return state.SkipWithError("not an I420 frame");
    state.PauseTiming();
    raster.reset();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: dib_convert WIDTH HEIGHT IN.rgb IN.bmp IN.yuv [--benchmark_... flags]\n");
    return 2;
  }
  const std::int32_t width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  benchmark::RegisterBenchmark("build", Build, argv[3], width, height)->UseRealTime();
  benchmark::RegisterBenchmark("decode", Decode, argv[4])->UseRealTime();
  benchmark::RegisterBenchmark("i420", I420, argv[5], width, height)->UseRealTime();
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dib_convert: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
