#pragma once
// Rectangle copies between a bottom-up row buffer (a mapped tile or image slot) and a
// framework bitmap.

#include <cstdint>

class TBitmap;

constexpr std::int32_t kMapXCopyToBitmap = 0;
constexpr std::int32_t kMapXCopyToBuffer = 1;

// Buffer row BufY + k pairs with bitmap row Y + Height - 1 - k. Direction kMapXCopyToBitmap
// writes Width pixels from buffer pixel BufX to bitmap pixel X, kMapXCopyToBuffer the other
// way (a pf1bit bitmap into a 24-bit buffer becomes bytes of 255 and 0); pf1bit copies
// bits, pf8bit bytes, pf24bit triples. False, with nothing copied, for another format or
// direction, or a rectangle that leaves the bitmap; the buffer's bounds are the caller's.
bool RKBitmapMapXCopy(std::uint8_t* Buffer, std::uint32_t BufferRowLen, std::uint32_t BitCount, TBitmap* Bitmap,
                      std::uint32_t BufX, std::uint32_t BufY, std::uint32_t X, std::uint32_t Y, std::uint32_t Width,
                      std::uint32_t Height, std::int32_t Direction);
