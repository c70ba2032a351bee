// Frame counting and deletion on GIF files of any bytes: deleting a frame that is there
// leaves one frame fewer, deleting one that is not copies them all, the file written holds
// as many frames as the deletion reported, and rewriting it again changes nothing.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/gif/GifPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string path = ScratchPath("frames.gif");
  WriteFileBytes(path, data, size);
  const std::int32_t frames = EnumGifIm(path);
  FuzzCheck(frames >= 0, "negative frame count");
  CheckAniGif(path);
  for (const std::int32_t index : {-1, 0, frames - 1, frames}) {
    WriteFileBytes(path, data, size);
    const std::int32_t kept = DeleteGifIm(path, index);
    FuzzCheck(kept == (index >= 0 && index < frames ? frames - 1 : frames), "frames kept by a deletion");
    const std::string written = ReadFileBytes(path);
    if (frames == 0 && written == std::string(reinterpret_cast<const char*>(data), size)) continue;
    FuzzCheck(EnumGifIm(path) == kept, "the file written counts differently");
    FuzzCheck(DeleteGifIm(path, -1) == kept && ReadFileBytes(path) == written, "a second rewrite changed the file");
  }
  return 0;
}
