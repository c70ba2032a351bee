#pragma once
// Shared by the tests of cut and damaged files: the LZW coders every format test installs,
// and loading bytes through the component as one format.

#include <cstdint>
#include <string>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/FileFormats.h"
#include "tests/support/ImageTools.h"

namespace cut_files {

inline void InstallLzwCoders() {
  RKInstallGIFLZW();
  RKUpdateGIFStatus();
  RKInstallTIFFLZW();
}

// Loads the bytes through the component as the given format.
inline void Load(TRastekIO& io, const std::string& bytes, std::int32_t type) {
  TMemoryStream stream;
  image_tools::LoadStream(stream, bytes);
  io.LoadFromStreamFormat(stream, type);
}

}  // namespace cut_files
