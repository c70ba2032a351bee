// The PNG adapter and the bitmap filter on files made by an independent tool, for
// bench/png_bmp_vs_pil_pngtopnm_imagemagick.sh. A Google Benchmark program:
//
//   image_codecs WIDTH HEIGHT IN.rgb IN.png IN.bmp [--benchmark_... flags]
//
//   png_decode   reading the PNG file and decoding it into a raster (with its alpha mask)
//   png_encode   encoding a raster filled from raw 8-bit RGB (the filling untimed) as PNG
//                at zlib level 6 with libpng's own filter choice, as PIL saves by default
//   bmp_decode   reading the 24-bit BMP file and decoding it into a raster
//   bmp_encode   encoding the raster as a 24-bit BMP
//
// The decoders read their file through a file stream inside the timing, as the peers do; the encoders write into
// memory, as the peers write to /dev/null or a byte buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/formats/bmp/BmpFilter.h"
#include "platform/rtl/files/FileStream.h"
#include "raster_placement.h"

namespace {

constexpr std::int32_t kPeerCompressionLevel = 6;
// Outside the filter settings: libpng chooses per row, as PIL lets it.
constexpr auto kLibraryFilterChoice = static_cast<TIOPNGFilter>(255);

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw std::runtime_error(std::string("cannot read ") + path);
  return bytes;
}

bool FillFromRgb(const std::string& rgb, std::int32_t width, std::int32_t height, TRKBitmap& b) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (width < 1 || height < 1 || rgb.size() != rowBytes * static_cast<std::size_t>(height)) return false;
  b.Allocate(width, height, rk24RGB);
  for (std::int32_t y = 0; y < height; ++y) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(rgb.data()) + rowBytes * static_cast<std::size_t>(y);
    std::uint8_t* to = b.GetScanLine(y);
    for (std::size_t i = 0; i < rowBytes; i += 3) to[i] = from[i + 2], to[i + 1] = from[i + 1], to[i + 2] = from[i];
  }
  return true;
}

struct TRun {
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;
  TRun() { progress.Aborting = &aborting; }
};

// Read(stream, raster, run, mask) decodes one file; the mask a reader may make is freed
// with the raster, outside the timing.
template <typename ReadFn>
void Decode(benchmark::State& state, const char* path, ReadFn Read) {
  for (auto _ : state) {
    TFileStream s(path, fmOpenRead | fmShareDenyWrite);
    std::optional<TRKBitmap> raster(std::in_place);
    PlaceInMemory(*raster);
    TRun run;
    TRKMask* mask = nullptr;
    Read(s, *raster, run, mask);
    std::unique_ptr<TRKMask> owned(mask);
    if (run.aborting) return state.SkipWithError("file not read");
    state.PauseTiming();
    raster.reset();
    owned.reset();
    state.ResumeTiming();
  }
}

void ReadPng(TStream& s, TRKBitmap& raster, TRun& run, TRKMask*& mask) {
  ReadPNGStream(s, raster, run.params, run.progress, false, mask, false);
}

void ReadBmp(TStream& s, TRKBitmap& raster, TRun& run, TRKMask*&) {
  BMPReadStream(s, raster, 0, run.params, run.progress, false);
}

template <bool Png>
void Encode(benchmark::State& state, const char* rgbPath, std::int32_t width, std::int32_t height) {
  TRKBitmap raster;
  PlaceInMemory(raster);
  if (!FillFromRgb(ReadFile(rgbPath), width, height, raster)) return state.SkipWithError("raw RGB of another size");
  for (auto _ : state) {
    TMemoryStream s;
    TRun run;
    if constexpr (Png) {
      run.params.PNG_CompressionLevel = kPeerCompressionLevel;
      run.params.PNG_Filter = kLibraryFilterChoice;
      WritePNGStream(s, raster, run.params, run.progress, nullptr);
    } else {
      BMPWriteStream(s, raster, run.params, run.progress);
    }
    if (run.aborting) return state.SkipWithError("not written");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: image_codecs WIDTH HEIGHT IN.rgb IN.png IN.bmp [--benchmark_... flags]\n");
    return 2;
  }
  const std::int32_t width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  benchmark::RegisterBenchmark("png_decode", Decode<decltype(&ReadPng)>, argv[4], &ReadPng)->UseRealTime();
  benchmark::RegisterBenchmark("png_encode", Encode<true>, argv[3], width, height)->UseRealTime();
  benchmark::RegisterBenchmark("bmp_decode", Decode<decltype(&ReadBmp)>, argv[5], &ReadBmp)->UseRealTime();
  benchmark::RegisterBenchmark("bmp_encode", Encode<false>, argv[3], width, height)->UseRealTime();
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "image_codecs: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
