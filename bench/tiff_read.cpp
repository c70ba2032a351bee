// The TIFF reader on files made by independent tools, for bench/tiff_read_vs_pil.sh.
// A Google Benchmark program:
//
//   tiff_read PAGE.tif [PAGE.tif ...] [--benchmark_... flags]
//
// One benchmark per file, named after it: decoding its first page from a file stream into a
// raster in memory, the file opened and read inside the timing, as the peers do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "imaging/io/formats/tiff/TIFFRead.h"
#include "platform/rtl/files/FileStream.h"
#include "raster_placement.h"

namespace {

void Read(benchmark::State& state, const char* path) {
  for (auto _ : state) {
    TFileStream stream(path, fmOpenRead | fmShareDenyWrite);
    std::optional<TRKBitmap> raster(std::in_place);
    PlaceInMemory(*raster);
    TIOParamsVals params(nullptr);
    bool aborting = false;
    TProgressRec progress;
    progress.Aborting = &aborting;
    TRKMask* mask = nullptr;
    std::int32_t pages = 0;
    TIFFReadStream(&*raster, stream, pages, &params, progress, false, mask, true, true);
    if (aborting) return state.SkipWithError("the page was refused");
    state.PauseTiming();
    raster.reset();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tiff_read PAGE.tif [PAGE.tif ...] [--benchmark_... flags]\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i)
    benchmark::RegisterBenchmark(std::filesystem::path(argv[i]).stem().c_str(), Read, argv[i])->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
