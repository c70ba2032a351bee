#pragma once
// Run-length packets of one Targa row: a run of 2 to 128 equal pixels is 128 + count - 1
// and the pixel; other pixels go in raw packets of count - 1 and the pixels, which end
// before the first pixel that equals its successor, after 127 pixels, or with the row.

#include <cstdint>
#include <vector>

// Codes Count pixels of PixelBytes bytes each and appends the packets to Out.
void EncodeTgaRow(const std::uint8_t* Pixels, std::int32_t Count, std::int32_t PixelBytes,
                  std::vector<std::uint8_t>& Out);
