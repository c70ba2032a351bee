/*
 * Builds a palette by repeatedly cutting boxes of a coarse colour histogram. One box over the
 * whole grid is filled from the pixels; the box with the largest error is then tried along all
 * three channels and replaced by the two halves of the best cut. Boxes keep per-channel marginal
 * counts, from which means, errors and cut positions are worked out without rereading the image.
 * At the end each box gives one palette entry and stamps its index on its cells.
 */
#include "imaging/model/color/MedianCut.h"

#include <algorithm>
#include <cmath>

#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"

namespace {

// The score of a cut that cannot be made; a channel is chosen only below it.
constexpr double kNoCutScore = 17523.6;

using Box = TMedianCutBox;

// Uses the identity that the squared deviations sum to s2 - mean * mean * count. One pixel each at
// levels 2 and 4 gives s1 = 6, s2 = 20, mean 3 and error 20 - 18 = 2. Dividing by the image's
// pixel total, not the box's, keeps the errors of different boxes comparable.
void ComputeStatistics(Box& box, std::int64_t totalPixels) {
  if (box.PixelCount == 0) {
    box.Error = 0;
    return;
  }
  double error = 0;
  for (int c = 0; c < 3; ++c) {
    double s1 = 0;
    double s2 = 0;
    for (std::int32_t j = box.Lower[c]; j < box.Upper[c]; ++j) {
      s1 += static_cast<double>(j) * static_cast<double>(box.Marginal[c][j]);
      s2 += static_cast<double>(j) * j * static_cast<double>(box.Marginal[c][j]);
    }
    box.Mean[c] = s1 / static_cast<double>(box.PixelCount);
    error += s2 - box.Mean[c] * box.Mean[c] * static_cast<double>(box.PixelCount);
  }
  box.Error = error / static_cast<double>(totalPixels);
}

// Recounts left's marginals from the histogram over its bounds and takes the same counts
// off right's.
void RecountMarginals(const TMedianCutState& state, Box& left, Box& right) {
  // right comes in with the marginals of the whole box, so taking off left's counts leaves its
  // own. Only left's cells are walked, which needs left.Upper to be set to the cut already.
  for (auto& m : left.Marginal) m.fill(0);
  for (std::int32_t r = left.Lower[Box::Red]; r < left.Upper[Box::Red]; ++r)
    for (std::int32_t g = left.Lower[Box::Green]; g < left.Upper[Box::Green]; ++g)
      for (std::int32_t b = left.Lower[Box::Blue]; b < left.Upper[Box::Blue]; ++b) {
        std::int64_t count = state.Histogram[r * 1024 + g * 32 + b];
        left.Marginal[Box::Red][r] += count;
        left.Marginal[Box::Green][g] += count;
        left.Marginal[Box::Blue][b] += count;
        right.Marginal[Box::Red][r] -= count;
        right.Marginal[Box::Green][g] -= count;
        right.Marginal[Box::Blue][b] -= count;
      }
}

// Trims each channel to its outermost occupied levels: counts at 5 and 9 alone give Lower 5 and
// Upper 10. Cut relies on this when it takes a range of one level as not divisible.
void ShrinkBounds(Box& box) {
  for (int c = 0; c < 3; ++c) {
    std::int32_t lower = kMedianCutLevels;
    std::int32_t upper = 1;
    for (std::int32_t j = 0; j < kMedianCutLevels; ++j)
      if (box.Marginal[c][j] != 0) {
        lower = std::min(lower, j);
        upper = j + 1;
      }
    box.Lower[c] = lower;
    box.Upper[c] = upper;
  }
}

// Cuts box along channel c where the weighted distance of the left part's mean from the
// box mean is largest; false when the box cannot be cut along c.
bool Cut(const TMedianCutState& state, const Box& box, int c, Box& left, Box& right) {
  const auto& h = box.Marginal[c];
  std::int32_t lo = box.Lower[c];
  std::int32_t hi = box.Upper[c];
  if (lo + 1 == hi) return false;
  double m = box.Mean[c];
  // Candidates run from halfway between the lower bound and the mean to halfway between the mean
  // and the upper bound: bounds 0 and 32 with mean 10 give 5 to 21.
  auto first = static_cast<std::int32_t>(std::nearbyint((lo + m) * 0.5));
  auto last = static_cast<std::int32_t>(std::nearbyint((hi + m) * 0.5));
  std::int64_t n = box.PixelCount;
  std::int64_t cum = 0;
  for (std::int32_t j = lo; j < first; ++j) cum += h[j];
  double mu = 0;
  double best = -1;
  std::int32_t split = first;
  std::int64_t leftCount = n;
  // The count reaches n by the box's last cell at the latest, so j never leaves the grid.
  for (std::int32_t j = first; j <= std::min(last, kMedianCutLevels - 1); ++j) {
    cum += h[j];
    // Nothing would remain on the right, and the score below would divide by zero.
    if (cum == n) break;
    mu += static_cast<double>(j) * static_cast<double>(h[j]) / static_cast<double>(n);
    double d = m - mu;
    double score = static_cast<double>(cum) / static_cast<double>(n - cum) * d * d;
    if (score > best) {
      best = score;
      split = j;
      leftCount = cum;
    }
  }
  left = box;
  right = box;
  left.PixelCount = leftCount;
  right.PixelCount = n - leftCount;
  // leftCount starts at n, so a loop that scored no candidate ends here too, with an empty right
  // part.
  if (left.PixelCount == 0 || right.PixelCount == 0) return false;
  // The level at split belongs to the left part, since its count was already in cum when scored.
  left.Upper[c] = split + 1;
  right.Lower[c] = split + 1;
  RecountMarginals(state, left, right);
  ShrinkBounds(left);
  ShrinkBounds(right);
  ComputeStatistics(left, state.TotalPixels);
  ComputeStatistics(right, state.TotalPixels);
  return true;
}

bool Split(TMedianCutState& state, std::int32_t index) {
  Box& box = state.Boxes[index];
  if (box.Error == 0 || box.PixelCount == 0) return false;
  // The three trial cuts work on copies; the state changes only once a channel is chosen. Equal
  // scores go to red, then green, then blue.
  Box lefts[3];
  Box rights[3];
  double scores[3];
  for (int c = 0; c < 3; ++c)
    scores[c] = Cut(state, box, c, lefts[c], rights[c]) ? lefts[c].Error + rights[c].Error : kNoCutScore;
  int chosen = -1;
  if (scores[0] < kNoCutScore && scores[0] <= scores[1] && scores[0] <= scores[2])
    chosen = 0;
  else if (scores[1] < kNoCutScore && scores[1] <= scores[0] && scores[1] <= scores[2])
    chosen = 1;
  else if (scores[2] < kNoCutScore)
    chosen = 2;
  if (chosen < 0) {
    // Takes the box out of the running. Otherwise the caller's loop would pick it again as the
    // worst box and never end.
    box.Error = 0;
    return false;
  }
  // The right half goes into the first free slot, and the caller raises BoxCount afterwards. The
  // slot exists because the caller stops at ColorsWanted, at most kMedianCutMaxBoxes.
  state.Boxes[state.BoxCount] = rights[chosen];
  box = lefts[chosen];
  return true;
}

void BuildHistogram(TMedianCutState& state, TRKBitmap& bitmap) {
  Box& all = state.Boxes[0];
  for (std::int32_t y = 0; y < bitmap.Height; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(bitmap.GetScanLine(y));
    if (row == nullptr) continue;
    for (std::int32_t x = 0; x < bitmap.Width; ++x) {
      TRGB p = row[x];
      ++state.Histogram[MedianCutCell(p)];
      ++all.Marginal[Box::Red][p.r >> 3];
      ++all.Marginal[Box::Green][p.g >> 3];
      ++all.Marginal[Box::Blue][p.b >> 3];
    }
  }
  all.Lower = {0, 0, 0};
  all.Upper = {kMedianCutLevels, kMedianCutLevels, kMedianCutLevels};
  all.PixelCount = state.TotalPixels;
  ComputeStatistics(all, state.TotalPixels);
  state.BoxCount = 1;
}

// Means reach at most 31, so the result is at most 248 and fits the byte; a mean of 3.4 gives 24.
std::uint8_t PaletteLevel(double mean) { return static_cast<std::uint8_t>(std::nearbyint(mean) * 8); }

}  // namespace

std::unique_ptr<TMedianCutState> CreateMedianCutQuantizer(TRKBitmap& Bitmap, std::span<TRGB> ColorMap,
                                                          std::int32_t NCol) {
  CheckQuantizerSource(Bitmap);
  auto state = std::make_unique<TMedianCutState>();
  state->TotalPixels = static_cast<std::int64_t>(std::max(Bitmap.Width, 0)) * std::max(Bitmap.Height, 0);
  // Bounded by the map's size as well, so that further boxes are not cut without a palette entry
  // to hold them.
  state->ColorsWanted = std::min({NCol, kMedianCutMaxBoxes, static_cast<std::int32_t>(ColorMap.size())});
  BuildHistogram(*state, Bitmap);

  while (state->BoxCount < state->ColorsWanted) {
    std::int32_t worst = -1;
    double worstError = 0;
    for (std::int32_t i = 0; i < state->BoxCount; ++i)
      if (state->Boxes[i].Error > worstError) {
        worstError = state->Boxes[i].Error;
        worst = i;
      }
    // No box has any error left, so the palette ends up with fewer colours than wanted.
    if (worst < 0) break;
    if (Split(*state, worst)) ++state->BoxCount;
  }

  for (std::int32_t i = 0; i < state->BoxCount && i < static_cast<std::int32_t>(ColorMap.size()); ++i) {
    const Box& box = state->Boxes[i];
    // TRGB is filled in the order blue, green, red, the reverse of the box's channels.
    ColorMap[i] = TRGB{PaletteLevel(box.Mean[Box::Blue]), PaletteLevel(box.Mean[Box::Green]),
                       PaletteLevel(box.Mean[Box::Red])};
  }
  // Bounds were trimmed after each cut, so some cells lie in no box and keep index 0.
  for (std::int32_t i = 0; i < state->BoxCount; ++i) {
    const Box& box = state->Boxes[i];
    for (std::int32_t r = box.Lower[Box::Red]; r < box.Upper[Box::Red]; ++r)
      for (std::int32_t g = box.Lower[Box::Green]; g < box.Upper[Box::Green]; ++g)
        for (std::int32_t b = box.Lower[Box::Blue]; b < box.Upper[Box::Blue]; ++b)
          state->InverseMap[r * 1024 + g * 32 + b] = static_cast<std::uint8_t>(i);
  }
  return state;
}
