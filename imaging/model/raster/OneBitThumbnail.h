#pragma once
// The box-filtered reduction of a 1-bit image to a grey 24-bit thumbnail.

#include <cstdint>
#include <memory>

// Bits are the pixel array of a packed 1-bit DIB of SrcWidth x SrcHeight (rows bottom-up,
// each padded to 4 bytes, a set bit white). The rectangle x1..x2, y1..y2 (inclusive, y
// from the top) is scaled to DstWidth x DstHeight: each destination pixel is the mean of
// its box of source pixels (255 per set bit) written to all three bytes. The result has
// DWORD-aligned rows stored bottom-up; null when DstWidth or DstHeight is below 1 or the
// rectangle is not inside the source.
std::unique_ptr<std::uint8_t[]> _SubResample1bitFilteredDIB(const std::uint8_t* Bits, std::int32_t SrcWidth,
                                                           std::int32_t SrcHeight, std::int32_t x1, std::int32_t y1,
                                                           std::int32_t x2, std::int32_t y2, std::int32_t DstWidth,
                                                           std::int32_t DstHeight);
