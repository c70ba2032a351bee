// The JPEG adapter against the bare JPEG library beneath it, for bench/jpeg_vs_pil_jpegtran.sh.
// A Google Benchmark program:
//
//   jpeg_codec IN.jpg IN.ppm [--benchmark_... flags]
//
//   Decode/adapter   ReadJPegStream of the JPEG, from memory, into a new raster
//   Decode/library   the library alone, from memory into one buffer, blue-green-red rows
//   Encode/adapter   WriteJPegStream of the PPM's pixels (a raster filled untimed), quality 90
//   Encode/library   the library alone on the same rows, into memory
//   Rotate90/adapter the lossless 90 degree turn, from memory into memory
//
// Both sides read and write memory only, so the difference is what the adapter adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg/JpegLib.h"
#include "ppm_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kQuality = 90;

Bytes gJpeg;
TRKBitmap* gRaster = nullptr;

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TMemoryStream MemoryOf(const Bytes& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  s.SetPosition(0);
  return s;
}

void DecodeAdapter(benchmark::State& state) {
  for (auto _ : state) {
    // PIL decodes from the bytes in place, so the copy into a stream is left out.
    state.PauseTiming();
    TMemoryStream in = MemoryOf(gJpeg);
    state.ResumeTiming();
    TRKBitmap raster;
    PlaceInMemory(raster);
    TIOParamsVals params(nullptr);
    bool aborting = false;
    TProgressRec progress;
    progress.Aborting = &aborting;
    ReadJPegStream(in, nullptr, raster, params, progress, false, false);
    if (aborting) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(raster.GetScanLine(0));
  }
}

void DecodeLibrary(benchmark::State& state) {
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, gJpeg.data(), gJpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = (info.output_width * 3 + 3) & ~std::size_t{3};
    std::vector<JSAMPLE> pixels(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &pixels[rowBytes * info.output_scanline];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void EncodeAdapter(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream out;
    TIOParamsVals params(nullptr);
    params.JPEG_Quality = kQuality;
    bool aborting = false;
    TProgressRec progress;
    progress.Aborting = &aborting;
    WriteJPegStream(out, *gRaster, params, progress);
    benchmark::DoNotOptimize(out.Memory());
  }
}

void EncodeLibrary(benchmark::State& state) {
  for (auto _ : state) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(gRaster->Width);
    info.image_height = static_cast<JDIMENSION>(gRaster->Height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = gRaster->GetScanLine(static_cast<std::int32_t>(info.next_scanline));
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}

void Rotate90Adapter(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream in = MemoryOf(gJpeg);
    TMemoryStream out;
    if (!JpegLosslessTransformStream(in, out, jtRotate90, false, jcCopyNone, TRect{})) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.Memory());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: jpeg_codec IN.jpg IN.ppm [--benchmark_...]\n");
    return 2;
  }
  gJpeg = ReadFile(argv[1]);
  TRKBitmap raster;
  if (!ReadPpm(argv[2], raster)) {
    std::fprintf(stderr, "jpeg_codec: %s is not a binary PPM\n", argv[2]);
    return 2;
  }
  gRaster = &raster;
  benchmark::RegisterBenchmark("Decode/adapter", DecodeAdapter)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Decode/library", DecodeLibrary)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Encode/adapter", EncodeAdapter)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Encode/library", EncodeLibrary)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Rotate90/adapter", Rotate90Adapter)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
