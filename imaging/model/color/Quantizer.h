#pragma once
// The image library's colour quantiser: fills a palette for a 24-bit raster and maps its
// colours to palette indices. The way depends on the image and the number of colours: a
// grey ramp for grey images at 256 colours, the image's own colours when they fit, median
// cut below 128 colours and the neural network from 128 on.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "imaging/model/color/ColorIndexCache.h"
#include "imaging/model/color/MedianCut.h"
#include "imaging/model/color/NeuralQuantizer.h"
#include "imaging/model/support/RGB.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/objects/Classes.h"

class TRKBitmap;

// Raises Exception for a raster other than rk24RGB: every quantiser reads three bytes per
// pixel.
void CheckQuantizerSource(const TRKBitmap& Bitmap);

// Raises Exception unless Bitmap is rk24RGB, NCol is 1 to PaletteSize and Quality is
// kAutomaticQuality or 0 to 100.
void CheckQuantizerArguments(const TRKBitmap& Bitmap, std::size_t PaletteSize, std::int32_t NCol,
                             std::int32_t Quality);

// Calls Work(first, last) over bands of rows 0 .. Count - 1 of From and To, to map their
// colours to palette indices: on several threads when both rasters keep their rows in
// memory, on this thread when one reaches its rows through shared windows of a file.
void QuantizeRowBands(const TRKBitmap& From, const TRKBitmap& To, std::int32_t Count,
                      const std::function<void(std::int32_t first, std::int32_t last)>& Work);

// Values of TRKQuantizer::Method.
constexpr std::int32_t kNeuralMethod = 0;
constexpr std::int32_t kMedianCutMethod = 1;

class TRKQuantizer : public TObject {
 public:
  // Bitmap must be rk24RGB, NCol at least 1 and at most ColorMap's size, Quality
  // kAutomaticQuality or 0 to 100; otherwise Exception is raised. The way is always chosen
  // by the rules above: Method is accepted because every caller passes 0, and takes no part.
  TRKQuantizer(TRKBitmap& Bitmap, std::span<TRGB> ColorMap, std::int32_t NCol,
               std::int32_t Quality = kAutomaticQuality, std::int32_t Method = kNeuralMethod);

  // The palette index for Color; -1 for a colour that is not in an exact-colours palette.
  // Several threads may ask at once.
  std::int32_t GetRGBIndex(TRGB Color) const;

  // The quantiser built when neither the grey ramp nor the exact colours were taken.
  std::int32_t Method() const { return method_; }
  bool Grey() const { return grey_; }
  bool ExactColors() const { return exact_; }
  std::int32_t NCol() const { return nCol_; }

 private:
  bool TakeExactColors(TRKBitmap& bitmap, std::span<TRGB> colorMap);

  std::int32_t method_ = kNeuralMethod;
  bool grey_ = false;
  bool exact_ = false;
  std::int32_t nCol_;
  // The exact colours by their key blue + 256 green + 65536 red, with their positions.
  std::unordered_map<std::uint32_t, std::int32_t> exactIndex_;
  std::unique_ptr<TNeuralQuantizer> network_;
  // The network's answers by colour; the network searches each colour only once or a few times.
  std::unique_ptr<TColorIndexCache> networkAnswers_;
  std::unique_ptr<TMedianCutState> medianCut_;
};
