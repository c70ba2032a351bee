#pragma once
// The box reduction of 1-bit rows to grey that the 1-bit rasters, framework bitmaps and
// packed DIBs share: every destination pixel is the share of set pixels in its box of
// source pixels, scaled to 0 .. 255.

#include <cstdint>
#include <functional>

// Width x Height source rows reached through Bits (leftmost pixel in the most significant
// bit); the rectangle x1, y1 .. x2, y2 (corners included) reduced to DestWidth x DestHeight
// 24-bit rows reached through Out, each value written to all three bytes of its pixel.
// Boxes are cut to the source; nothing happens when a size is 0.
void ReduceOneBitBoxes(std::int32_t Width, std::int32_t Height,
                       const std::function<const std::uint8_t*(std::int32_t)>& Bits, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, std::int32_t DestWidth, std::int32_t DestHeight,
                       const std::function<std::uint8_t*(std::int32_t)>& Out);
