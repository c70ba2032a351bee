// The GIF reader and writer, for bench/gif_vs_imagemagick_pil.sh. A Google Benchmark program:
//
//   gif_codec ANIMATION.gif PHOTO.ppm [--benchmark_... flags]
//
// "decode": every frame of the animation decoded from a file stream into a raster in memory,
// one read per frame as a multi-image view asks for them, the file opened inside the timing.
// "write": the photograph written as a 256-colour GIF (palette reduction and LZW coding)
// into a file. Both through the project's LZW coder in the hooks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "platform/rtl/files/FileStream.h"
#include "ppm_files.h"

namespace {

void Decode(benchmark::State& state, const char* path) {
  for (auto _ : state) {
    TFileStream stream(path, fmOpenRead | fmShareDenyWrite);
    std::int32_t count = 1;
    for (std::int32_t frame = 0; frame < count; ++frame) {
      TRKBitmap raster;
      PlaceInMemory(raster);
      TIOParamsVals params(nullptr);
      params.GIF_ImageIndex = frame;
      bool aborting = false;
      TProgressRec progress;
      progress.Aborting = &aborting;
      TRKMask* mask = nullptr;
      stream.SetPosition(0);
      ReadGifStream(stream, raster, count, params, progress, false, mask, false);
      delete mask;
      if (aborting) return state.SkipWithError("a frame was refused");
    }
    state.counters["frames"] = count;
  }
}

void Write(benchmark::State& state, TRKBitmap* photo, std::string path) {
  for (auto _ : state) {
    TFileStream stream(path, fmCreate);
    TIOParamsVals params(nullptr);
    params.BitsPerSample = 8;
    bool aborting = false;
    TProgressRec progress;
    progress.Aborting = &aborting;
    WriteGifStream(stream, *photo, params, progress);
    if (aborting) return state.SkipWithError("the write failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRKBitmap photo;
  if (argc != 3 || !ReadPpm(argv[2], photo)) {
    std::fprintf(stderr, "usage: gif_codec ANIMATION.gif PHOTO.ppm [--benchmark_... flags]\n");
    return 2;
  }
  RKInstallGIFLZW();
  benchmark::RegisterBenchmark("decode", Decode, argv[1])->UseRealTime();
  benchmark::RegisterBenchmark("write", Write, &photo, std::string(argv[2]) + ".ours.gif")->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
