// Loading by file name as users do, with the LZW coders installed as a host installs them:
// the input is written under every extension the format registry knows and loaded with the
// I/O component, which picks the reader by the extension alone, whatever the content. Every
// load either fails or leaves a raster of the size the record reports. Inputs holding JPEG
// frames of more than a few megapixels are skipped (see JpegFuzzSupport.h).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "JpegFuzzSupport.h"
#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/FileFormats.h"

namespace {

constexpr std::uint64_t kMaxJpegPixels = 1u << 22;

std::vector<std::string> RegisteredExtensions() {
  std::vector<std::string> extensions;
  for (const auto& format : rkgFileFormats()) {
    std::size_t at = 0;
    while (at <= format->Extensions.size()) {
      const std::size_t end = std::min(format->Extensions.find(';', at), format->Extensions.size());
      if (end > at) extensions.push_back(format->Extensions.substr(at, end - at));
      at = end + 1;
    }
  }
  return extensions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Rasters may be far wider than the samples the data decode to (see TIFFReaderFuzzer.cpp):
  // small inputs keep them within the fuzzer's memory.
  if (size > (1u << 14) || LargestJpegFrame(data, size) > kMaxJpegPixels) return 0;
  // Without the coders, GIF and LZW-coded TIFF files are refused before they are decoded.
  static const std::vector<std::string> extensions = [] {
    RKInstallGIFLZW();
    RKInstallTIFFLZW();
    return RegisteredExtensions();
  }();
  TRastekIO io(nullptr);
  for (const std::string& extension : extensions) {
    const std::string path = ScratchPath(("input." + extension).c_str());
    WriteFileBytes(path, data, size);
    io.LoadFromFile(path);
    const TRKBitmap& raster = *io.GetRKBitmap();
    if (!io.Aborting && raster.PixelFormat != rknull)
      FuzzCheck(raster.Width == io.IOParams->Width && raster.Height == io.IOParams->Height,
                "raster size differs from the record");
    std::remove(path.c_str());
  }
  return 0;
}
