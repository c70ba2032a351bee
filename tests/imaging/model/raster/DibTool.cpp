// Command-line face of the DIB and video-frame decoders for the outside-truth checks:
//   dib_tool decode FILE             packed DIB -> "W H\n" and RGB rows, top row first
//   dib_tool build W H < RGB         RGB rows, top row first -> packed DIB of a 24-bit raster
//   dib_tool video FOURCC W H FILE   raw frame -> "W H\n" and RGB rows, top row first
// Or --batch: cases one a line on standard input (tests/support/ToolBatch.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/gfx/Dib.h"
#include "tests/support/ToolBatch.h"

namespace {

std::vector<char> ReadAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), {}}; }

int DumpRgb(TRKBitmap& b) {
  std::cout << b.Width << " " << b.Height << "\n";
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      const TRGB p = b.GetPixels(x, y);
      std::cout.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
    }
  return 0;
}

}  // namespace

namespace {

int RunCase(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  TRKBitmap b;
  if (mode == "decode" && argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<char> dib = ReadAll(in);
    if (_CopyDIB2BitmapEx(dib.data(), dib.size(), &b) == 0) return 1;
    return DumpRgb(b);
  }
  if (mode == "build" && argc == 4) {
    const int w = std::stoi(argv[2]), h = std::stoi(argv[3]);
    const std::vector<char> rgb = ReadAll(std::cin);
    if (rgb.size() != static_cast<std::size_t>(w) * h * 3) return 1;
    b.Allocate(w, h, rk24RGB);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        b.SetPixels_rk24RGB(x, y, TRGB{BYTE(p[2]), BYTE(p[1]), BYTE(p[0])});
      }
    HGLOBAL block = _CopyBitmaptoDIBEx(&b, 0, 0, 0, 0);
    if (!block) return 1;
    // The block's trailing DWORD is not part of the DIB.
    std::cout.write(static_cast<const char*>(GlobalLock(block)), static_cast<std::streamsize>(GlobalSize(block) - 4));
    GlobalFree(block);
    return 0;
  }
  if (mode == "video" && argc == 6) {
    const std::string code = argv[2];
    std::ifstream in(argv[5], std::ios::binary);
    const std::vector<char> frame = ReadAll(in);
    BITMAPINFOHEADER h{40, std::stoi(argv[3]), std::stoi(argv[4]), 1, 16, 0, 0, 0, 0, 0, 0};
    if (code.size() != 4) return 1;
    h.biCompression = MakeFourCC(code[0], code[1], code[2], code[3]);
    // Top-down frames, as the tools write them: a positive height except for Y41P and cyuv.
    const TVideoFormat* f = FindVideoFormat(h.biCompression);
    if (f && f->TopDownWhenNegative) h.biHeight = -h.biHeight;
    if (_CopyDIB2BitmapEx(&h, sizeof h, &b, frame.data(), frame.size()) == 0) return 1;
    return DumpRgb(b);
  }
  std::fprintf(stderr, "usage: dib_tool decode FILE | build W H | video FOURCC W H FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return tool_batch::Main(argc, argv, RunCase); }
