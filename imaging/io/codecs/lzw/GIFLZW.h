#pragma once
// The LZW coder of GIF image data that a host may install in the GIF hooks (the library
// itself has none), and the one call that installs it. Codes are 3 to 12 bits wide, packed
// least significant bit first into sub-blocks of at most 255 bytes.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

// TGIFLZWDecompFunc. A minimum code size outside 2 to 8, and whole data (up to their
// terminator) that end before the frame's pixels (at the end code, the last sub-block or a
// damaged code), fail: the stream stays where it was. Data cut short by the stream's end
// keep the pixels decoded, the rest are 0, and the stream is left after the sub-blocks read.
// A stop GIFLZWStopped sees fails it as whole data that end early do.
void GIFLZWDecompress(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                      std::uint8_t* Indexes);

// TGIFLZWCompFunc: minimum code size max(2, BitsPerPixel); indexes are cut to BitsPerPixel
// bits. The table is cleared whenever it fills.
void GIFLZWCompress(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                    const std::uint8_t* Indexes, std::int32_t BitsPerPixel);

// Makes both the global hooks that every new parameter record takes.
void RKInstallGIFLZW();

// The order in which GIF stores the rows of an interlaced image: every eighth row from 0,
// every eighth from 4, every fourth from 2, then the odd rows.
template <typename Visit>
void ForEachInterlacedRow(std::int32_t Height, Visit&& visit) {
  static constexpr std::int32_t kStart[4] = {0, 4, 2, 1};
  static constexpr std::int32_t kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (std::int32_t y = kStart[pass]; y < Height; y += kStep[pass]) visit(y);
}
