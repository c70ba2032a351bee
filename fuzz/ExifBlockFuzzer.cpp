// The EXIF loader on any block, and on any bytes behind the EXIF mark: it never crashes and
// never reads outside the block; a block it accepts leaves a thumbnail raster.
#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/formats/tiff/TIFFExif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Thumbnails may describe up to 2048 bytes of raster per byte of the block.
  if (size > (1u << 14)) return 0;
  RKInstallTIFFLZW();
  TIOParamsVals params(nullptr);
  LoadEXIFFromStandardBuffer(data, static_cast<std::int32_t>(size), params);
  std::string block("Exif\0\0", 6);
  block.append(reinterpret_cast<const char*>(data), size);
  FuzzCheck(LoadEXIFFromStandardBuffer(block.data(), static_cast<std::int32_t>(block.size()), params),
            "a marked block is accepted");
  FuzzCheck(params.EXIF_Present && params.EXIF_Thumbnail != nullptr, "thumbnail raster");
  return 0;
}
