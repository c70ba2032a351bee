#pragma once
// A scanned-like page made by ImageMagick: lines of text, turned by an angle (positive
// turns clockwise on the screen), made black and white by a threshold.

#include <cstdint>
#include <string>

#include "imaging/model/raster/RKBitmap.h"
#include "tests/support/ImageTools.h"

namespace scanned_page {

// Lines of words that fill the page, each drawn by its own annotation (the tool's policy
// forbids reading the text from a file).
inline std::string AnnotateLines() {
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor";
  std::string args;
  for (int line = 0; line < 36; ++line) {
    std::string text;
    for (int word = 0; word < 8; ++word) text += words.substr(static_cast<std::size_t>((line * 7 + word * 11) % 60), 7) + " ";
    args += " -annotate +50+" + std::to_string(70 + 30 * line) + " '" + text + "'";
  }
  return args;
}

// The page as ImageMagick leaves it, 24-bit; false when the tool fails.
inline bool MakePage(const image_tools::ToolDir& dir, double angle, TRKBitmap& page) {
  const std::string command = "convert -size 900x1200 xc:white -font DejaVu-Sans -pointsize 22 -fill black" +
                              AnnotateLines() + " -background white -rotate " + std::to_string(angle) +
                              " -threshold 50% -depth 8 ppm:page.ppm";
  if (!dir.Run(command)) return false;
  const image_tools::RgbaImage img = image_tools::ReadNetpbm(dir / "page.ppm");
  if (img.width == 0) return false;
  image_tools::RasterFrom(img, page);
  return true;
}

// The 24-bit black-and-white page as a 1-bit raster (bit set is white).
inline void ToOneBit(TRKBitmap& page, TRKBitmap& bits) {
  bits.Location = rkMemory;
  bits.Allocate(page.Width, page.Height, rk1g);
  for (std::int32_t y = 0; y < page.Height; ++y)
    for (std::int32_t x = 0; x < page.Width; ++x) bits.SetPixels_rk1g(x, y, page.GetPixels_rk24RGB(x, y).g >= 128);
}

}  // namespace scanned_page
