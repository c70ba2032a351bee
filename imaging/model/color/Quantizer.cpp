/*
 * Turns a raster into a palette once, in the TRKQuantizer constructor, and afterwards only answers
 * lookups. The constructor checks its arguments, tries the cheap ways first and keeps just the
 * state that the chosen way needs. GetRGBIndex then tests grey_, exact_ and network_ in the same
 * order and falls through to the median cut, so a new way has to be added in both places. The
 * row-band helper lets callers spread those lookups over threads.
 */
#include "imaging/model/color/Quantizer.h"

#include <algorithm>
#include <string>

#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/rtl/threads/ParallelRows.h"

namespace {

constexpr std::int32_t kGreyRampColors = 256;
constexpr std::int32_t kFirstNeuralColorCount = 128;

std::uint32_t QuantizerKey(TRGB c) { return c.b | (c.g << 8) | (static_cast<std::uint32_t>(c.r) << 16); }

}  // namespace

void CheckQuantizerSource(const TRKBitmap& Bitmap) {
  if (Bitmap.PixelFormat != rk24RGB) throw Exception("The colour quantiser needs a 24-bit raster");
}

void CheckQuantizerArguments(const TRKBitmap& Bitmap, std::size_t PaletteSize, std::int32_t NCol,
                             std::int32_t Quality) {
  CheckQuantizerSource(Bitmap);
  // Tested before NCol, so that the next message never offers a range of "1 to 0" colours.
  if (PaletteSize == 0) throw Exception("The colour quantiser needs a colour map of at least one entry");
  if (NCol < 1 || static_cast<std::size_t>(NCol) > PaletteSize)
    throw Exception("The colour quantiser needs 1 to " + std::to_string(PaletteSize) + " colours");
  if (Quality != kAutomaticQuality && (Quality < 0 || Quality > 100))
    throw Exception("The quantiser's quality must be -1 or 0 to 100");
}

void QuantizeRowBands(const TRKBitmap& From, const TRKBitmap& To, std::int32_t Count,
                      const std::function<void(std::int32_t first, std::int32_t last)>& Work) {
  // A single call then covers every row, so Work must cope with one band of any length as well as
  // with several bands at once.
  if (!RowsReachableConcurrently(&From) || !RowsReachableConcurrently(&To)) {
    Work(0, Count);
    return;
  }
  ParallelRows(Count, Work);
}

TRKQuantizer::TRKQuantizer(TRKBitmap& Bitmap, std::span<TRGB> ColorMap, std::int32_t NCol, std::int32_t Quality,
                           [[maybe_unused]] std::int32_t Method)
    : nCol_(NCol) {
  CheckQuantizerArguments(Bitmap, ColorMap.size(), NCol, Quality);

  if (NCol == kGreyRampColors && _IsGrayScaleBitmap(Bitmap)) {
    grey_ = true;
    for (std::int32_t i = 0; i < kGreyRampColors; ++i) {
      auto v = static_cast<std::uint8_t>(i);
      ColorMap[i] = TRGB{v, v, v};
    }
    return;
  }
  // An image with few colours ends here, whatever NCol is, and its palette is lossless.
  if (TakeExactColors(Bitmap, ColorMap)) return;
  if (NCol >= kFirstNeuralColorCount) {
    method_ = kNeuralMethod;
    network_ = std::make_unique<TNeuralQuantizer>(Bitmap, ColorMap, Quality, NCol);
    // The pixel count is widened before multiplying: 50000 x 50000 is 2,500,000,000, beyond 32
    // signed bits.
    networkAnswers_ = std::make_unique<TColorIndexCache>(static_cast<std::int64_t>(Bitmap.Width) * Bitmap.Height);
  } else {
    method_ = kMedianCutMethod;
    medianCut_ = CreateMedianCutQuantizer(Bitmap, ColorMap, NCol);
  }
}

bool TRKQuantizer::TakeExactColors(TRKBitmap& bitmap, std::span<TRGB> colorMap) {
  std::vector<TRGB> colors;
  for (std::int32_t y = 0; y < bitmap.Height; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(bitmap.GetScanLine(y));
    if (row == nullptr) continue;
    for (std::int32_t x = 0; x < bitmap.Width; ++x) {
      // The size before the push is the position the new colour will get, so map and palette agree
      // on the order of first appearance.
      auto [it, added] = exactIndex_.try_emplace(QuantizerKey(row[x]), static_cast<std::int32_t>(colors.size()));
      if (!added) continue;
      // A further distinct colour has turned up with the palette already full. The map is emptied
      // because the way chosen next does not use it; colorMap has not been written yet.
      if (static_cast<std::int32_t>(colors.size()) == nCol_) {
        exactIndex_.clear();
        return false;
      }
      colors.push_back(row[x]);
    }
  }
  // Entries of colorMap past the last distinct colour keep what the caller had in them.
  std::copy(colors.begin(), colors.end(), colorMap.begin());
  exact_ = true;
  return true;
}

std::int32_t TRKQuantizer::GetRGBIndex(TRGB Color) const {
  if (grey_) return Color.r;
  if (exact_) {
    auto found = exactIndex_.find(QuantizerKey(Color));
    return found == exactIndex_.end() ? -1 : found->second;
  }
  if (network_)
    return networkAnswers_->Find(Color, [this](TRGB c) { return network_->Search(c.b, c.g, c.r); });
  return MedianCutFindIndex(*medianCut_, Color);
}
