#pragma once
// Conversion of single rows between bit depths, and the expansion of 1-bit images to 24
// bits (a set bit is white).

#include <array>
#include <cstdint>

#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "platform/rtl/core/SysUtils.h"

class TBitmap;
class TRKBitmap;
class TRKQuantizer;

using T1To24Entry = std::array<std::uint8_t, 24>;

// Entry v holds the eight 24-bit pixels of the byte v, most significant bit first.
extern const std::array<T1To24Entry, 256> C1TO24;

// Expands Width pixels of a 1-bit row into 3 x Width bytes; nothing for Width below 1.
void _ConvRow1To24(const std::uint8_t* Src, std::uint8_t* Dst, std::int32_t Width);

// Dest becomes a 24-bit copy of the pf1bit Source (Exception for another format).
void _Conv1to24(TBitmap& Source, TBitmap& Dest, TProgressRec& Progress);

// Dest is allocated as rk24RGB of Source's size and filled from the rk1g Source; nothing
// happens for another source format.
void _Conv1to24Ex(TRKBitmap& Source, TRKBitmap& Dest, TProgressRec& Progress);

// Converts one row of Width pixels from SrcBits (1, 4, 8, 24 or 32) to DstBits (1, 4, 8 or
// 24); combinations without a rule write nothing. Palette serves 1-, 4- and 8-bit sources
// made 24-bit, Quantizer 24-bit sources made 4- or 8-bit (Exception when the one needed is
// missing). Rows made 4-bit are ORed into, so the caller clears them. Returns the bytes of
// a destination row: (Width + 7) div 8, (Width + 1) div 2, Width or 3 x Width by DstBits,
// 0 for another DstBits.
std::int32_t _ConvertXBitsToYBits(const std::uint8_t* Src, std::uint8_t* Dst, std::int32_t SrcBits,
                                  std::int32_t DstBits, std::uint16_t Width, const TRGB* Palette,
                                  const TRKQuantizer* Quantizer);
