#pragma once
// Copying runs of 1-bit pixels (most significant bit first) between rows at any bit offset.

#include <cstdint>

// Copies BitCount pixels from pixel SrcX of Src to pixel DstX of Dest; the other pixels of
// Dest's bytes keep their values. At most SrcRowLen - SrcX div 8 source bytes are read
// (pixels beyond them count as clear). Nothing happens when BitCount < 1, DstX < 0 or SrcX < 0.
void _CopyBits(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t DstX, std::int32_t SrcRowLen,
               std::int32_t BitCount, std::int32_t SrcX);
