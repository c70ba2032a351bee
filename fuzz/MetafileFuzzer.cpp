// The metafile player: any input either loads or not; a loaded picture reports a size and
// draws onto a small surface without touching memory outside it.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/gfx/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMetafile picture;
  if (!picture.LoadFromBytes(std::vector<std::uint8_t>(data, data + size))) {
    FuzzCheck(picture.Empty(), "a refused picture is not empty");
    return 0;
  }
  picture.Width(96);
  picture.Height(96);
  constexpr int kSide = 24;
  constexpr int kRowLen = kSide * 3;
  std::vector<std::uint8_t> pixels(kRowLen * kSide, 0x55);
  TDibSurface surface;
  surface.Bits = pixels.data();
  surface.Width = surface.Height = kSide;
  surface.BitCount = 24;
  surface.RowLen = kRowLen;
  picture.Draw(surface, -3, 2, 30, 20);
  return 0;
}
