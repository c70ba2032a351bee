#pragma once
// A raster as a GIF frame holds it: a palette of 2^Depth colours and one index per pixel,
// rows from the top. Both the writer and the frame insertion build their frame this way.

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/RGB.h"

// What a depth of 1 does with a raster that is neither rk1g nor of exactly two colours.
enum class TGifOneBitFallback {
  Threshold,  // converted to black and white
  EightBits   // written with 256 colours instead
};

class TGifFrameSource {
 public:
  // Depth outside 1 to 8 is taken as 8. The raster must hold pixels.
  TGifFrameSource(TRKBitmap& Bitmap, std::int32_t Depth, TGifOneBitFallback Fallback);

  std::int32_t Depth() const { return depth_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const std::vector<std::uint8_t>& Indexes() const { return indexes_; }
  // The palette as a file's colour table: red, green, blue per entry.
  std::vector<std::uint8_t> TableBytes() const;
  // The palette entry a colour is written with: the quantiser's answer for true colour,
  // the nearest entry for two colours.
  std::uint8_t IndexOf(TRGB Colour) const;

 private:
  void IndexBits(TRKBitmap& bits);
  void IndexColours(TRKBitmap& colours);

  std::int32_t depth_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<TRGB> palette_;
  std::vector<std::uint8_t> indexes_;
  std::unique_ptr<TRKQuantizer> quantizer_;
};

// A depth a GIF can describe: 1 to 8, anything else 8.
inline std::int32_t GifDepthOf(std::int32_t BitsPerSample) {
  return BitsPerSample >= 1 && BitsPerSample <= 8 ? BitsPerSample : 8;
}
