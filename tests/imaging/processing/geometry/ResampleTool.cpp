// Resamples a binary PPM (P6) photograph with the filtered resampler, for the comparison
// with outside programs.
//
// Usage: resample_tool FILTER WIDTH HEIGHT IN.ppm OUT.ppm
//   FILTER is the filter's ordinal (rfTriangle 1 .. rfBicubic 11).
// Or --batch: cases one a line on standard input (tests/support/ToolBatch.h).
#include <iostream>
#include <string>

#include "bench/ppm_files.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "tests/support/ToolBatch.h"

namespace {

int RunCase(int argc, char** argv) {
  TRKBitmap source, dest;
  if (argc != 6 || !ReadPpm(argv[4], source)) {
    std::cerr << "usage: resample_tool FILTER WIDTH HEIGHT IN.ppm OUT.ppm\n";
    return 2;
  }
  PlaceInMemory(dest);
  dest.Allocate(std::stoi(argv[2]), std::stoi(argv[3]), rk24RGB);
  _ResampleEx(&source, &dest, static_cast<TResampleFilter>(std::stoi(argv[1])), {}, nullptr);
  WritePpm(argv[5], dest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_batch::Main(argc, argv, RunCase); }
