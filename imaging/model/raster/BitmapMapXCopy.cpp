/*
 * Moves a rectangle of pixels between a raw row buffer and a bitmap, in either direction. The
 * arguments are checked before the loop, so a refusal leaves both sides untouched. The loop then
 * walks the two in opposite vertical order and picks a bit, byte or triple copy by the bitmap's
 * format.
 */
#include "imaging/model/raster/BitmapMapXCopy.h"

#include <cstring>

#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

namespace {
constexpr std::uint8_t kSetByte = 255;
}

bool RKBitmapMapXCopy(std::uint8_t* Buffer, std::uint32_t BufferRowLen, std::uint32_t BitCount, TBitmap* Bitmap,
                      std::uint32_t BufX, std::uint32_t BufY, std::uint32_t X, std::uint32_t Y, std::uint32_t Width,
                      std::uint32_t Height, std::int32_t Direction) {
  if (!Buffer || !Bitmap || Height < 1 || Width < 1) return false;
  if (Direction != kMapXCopyToBitmap && Direction != kMapXCopyToBuffer) return false;
  const TPixelFormat format = Bitmap->PixelFormat();
  if (format != pf1bit && format != pf8bit && format != pf24bit) return false;
  // The sums are taken in 64 bits: X = 4294967295 with Width = 2 would wrap to 1 in 32 bits and
  // pass.
  if (std::uint64_t{X} + Width > static_cast<std::uint64_t>(Bitmap->Width()) ||
      std::uint64_t{Y} + Height > static_cast<std::uint64_t>(Bitmap->Height()))
    return false;
  const bool toBitmap = Direction == kMapXCopyToBitmap;
  // Used when a 1-bit bitmap row is the source, as the limit on what _CopyBits may read; a width
  // of 100 gives 16 bytes, since DIB rows fill whole DWORDs.
  const auto bitmapRowLen = static_cast<std::int32_t>(DibRowLength(Bitmap->Width(), 1));
  for (std::uint32_t k = 0; k < Height; ++k) {
    std::uint8_t* buffer = Buffer + (std::uint64_t{BufY} + k) * BufferRowLen;
    // With Y = 10 and Height = 4, k = 0 reaches bitmap row 13 and k = 3 row 10.
    auto* row = static_cast<std::uint8_t*>(Bitmap->ScanLine(static_cast<int>(Y + Height - 1 - k)));
    switch (format) {
      case pf1bit:
        if (toBitmap) {
          _CopyBits(row, buffer, static_cast<std::int32_t>(X), static_cast<std::int32_t>(BufferRowLen),
                    static_cast<std::int32_t>(Width), static_cast<std::int32_t>(BufX));
        } else if (BitCount == 24) {
          // Each source bit becomes one 3-byte pixel, so BufX counts triples here and bits in the
          // branch below.
          std::uint8_t* out = buffer + std::uint64_t{BufX} * 3;
          for (std::uint32_t i = 0; i < Width; ++i)
            std::memset(out + 3 * std::uint64_t{i}, _GetPixelbw(row, X + i) ? kSetByte : 0, 3);
        } else {
          // BufX and X may sit at different bit offsets; _CopyBits realigns them and keeps the
          // neighbouring pixels in the buffer's edge bytes.
          _CopyBits(buffer, row, static_cast<std::int32_t>(BufX), bitmapRowLen, static_cast<std::int32_t>(Width),
                    static_cast<std::int32_t>(X));
        }
        break;
      case pf8bit:
        if (toBitmap)
          std::memcpy(row + X, buffer + BufX, Width);
        else
          std::memcpy(buffer + BufX, row + X, Width);
        break;
      default:  // pf24bit
        if (toBitmap)
          std::memcpy(row + std::uint64_t{X} * 3, buffer + std::uint64_t{BufX} * 3, std::uint64_t{Width} * 3);
        else
          std::memcpy(buffer + std::uint64_t{BufX} * 3, row + std::uint64_t{X} * 3, std::uint64_t{Width} * 3);
        break;
    }
  }
  return true;
}
