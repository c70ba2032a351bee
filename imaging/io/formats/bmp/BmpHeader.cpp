/*
 * Converts the bitmap info header between its little-endian bytes and TBmpInfoHeader, in the
 * 40-byte Windows layout and the 12-byte OS/2 one. Nothing is validated here, and the caller must
 * supply a buffer of the full length.
 */
#include "imaging/io/formats/bmp/BmpHeader.h"

#include "imaging/io/formats/FilterSupport.h"

TBmpInfoHeader ParseInfoHeader(const std::uint8_t* p) {
  TBmpInfoHeader h;
  h.Size = LeDword(p);
  h.Width = static_cast<std::int32_t>(LeDword(p + 4));
  h.Height = static_cast<std::int32_t>(LeDword(p + 8));
  h.Planes = LeWord(p + 12);
  h.BitCount = LeWord(p + 14);
  h.Compression = LeDword(p + 16);
  h.ImageSize = LeDword(p + 20);
  h.XPelsPerMeter = static_cast<std::int32_t>(LeDword(p + 24));
  h.YPelsPerMeter = static_cast<std::int32_t>(LeDword(p + 28));
  h.ClrUsed = LeDword(p + 32);
  h.ClrImportant = LeDword(p + 36);
  return h;
}

// Width and height are unsigned 16-bit values here, so a core header cannot express a negative,
// top-down height. Fields it lacks keep their defaults, which means no compression.
TBmpInfoHeader ParseCoreHeader(const std::uint8_t* p) {
  TBmpInfoHeader h;
  h.Size = LeDword(p);
  h.Width = LeWord(p + 4);
  h.Height = LeWord(p + 6);
  h.Planes = LeWord(p + 8);
  h.BitCount = LeWord(p + 10);
  return h;
}

void FormatInfoHeader(const TBmpInfoHeader& h, std::uint8_t* p) {
  PutLeDword(p, h.Size);
  PutLeDword(p + 4, static_cast<std::uint32_t>(h.Width));
  PutLeDword(p + 8, static_cast<std::uint32_t>(h.Height));
  PutLeWord(p + 12, h.Planes);
  PutLeWord(p + 14, h.BitCount);
  PutLeDword(p + 16, h.Compression);
  PutLeDword(p + 20, h.ImageSize);
  PutLeDword(p + 24, static_cast<std::uint32_t>(h.XPelsPerMeter));
  PutLeDword(p + 28, static_cast<std::uint32_t>(h.YPelsPerMeter));
  PutLeDword(p + 32, h.ClrUsed);
  PutLeDword(p + 36, h.ClrImportant);
}

// The size field is the constant, whatever h.Size says. Compression, resolution and colour counts
// have no place in this layout and are dropped.
void FormatCoreHeader(const TBmpInfoHeader& h, std::uint8_t* p) {
  PutLeDword(p, kCoreHeaderSize);
  PutLeWord(p + 4, static_cast<std::uint32_t>(h.Width));
  PutLeWord(p + 6, static_cast<std::uint32_t>(h.Height));
  PutLeWord(p + 8, h.Planes);
  PutLeWord(p + 10, h.BitCount);
}
