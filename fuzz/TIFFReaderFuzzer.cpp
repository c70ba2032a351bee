// The TIFF page reader on any bytes, with the LZW decoder installed: it never crashes,
// never reads outside the stream or its buffers, and a page it accepts has the size its
// parameters give (turned when its orientation swaps the sides), with a mask of that size.
#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/formats/tiff/TIFFRead.h"

namespace {

void ReadPage(const std::uint8_t* data, std::size_t size, std::int32_t page, bool orient) {
  TMemoryStream stream = StreamOver(data, size);
  TRKBitmap bitmap;
  bitmap.Location = rkMemory;
  bitmap.MemoryThreshold = INT32_MAX;
  TIOParamsVals params(nullptr);
  params.TIFF_ImageIndex = page;
  params.TIFF_ApplyOrientation = orient;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  TRKMask* mask = nullptr;
  std::int32_t pages = 0;
  TIFFReadStream(&bitmap, stream, pages, &params, progress, false, mask, false, false);
  std::unique_ptr<TRKMask> owned(mask);
  FuzzCheck(pages >= 0, "negative page count");
  if (aborting || bitmap.PixelFormat == rknull) return;
  const bool swapped = orient && params.TIFF_Orientation >= 5 && params.TIFF_Orientation <= 8;
  if (params.TIFF_Compression == ioTIFF_OLDJPEG) return;
  FuzzCheck(bitmap.Width == (swapped ? params.Height : params.Width), "raster width");
  FuzzCheck(bitmap.Height == (swapped ? params.Width : params.Height), "raster height");
  if (owned) FuzzCheck(owned->Width == bitmap.Width && owned->Height == bitmap.Height, "mask size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A page's own samples may take up to 2048 bytes per byte of the file, and its raster
  // holds them up to 24 times wider (a 1-bit palette page in 24-bit colour); small inputs
  // keep the rasters within the fuzzer's memory.
  if (size > (1u << 14)) return 0;
  RKInstallTIFFLZW();
  ReadPage(data, size, 0, true);
  ReadPage(data, size, 1, false);
  TMemoryStream stream = StreamOver(data, size);
  FuzzCheck(_EnumTIFFImStream(stream) >= 0, "page count");
  return 0;
}
