/*
 * Gathers colour statistics from a bitmap: level histograms, the number of distinct colours,
 * brightness profiles along rows and columns, and the most frequent colour. The first three clamp
 * the given rectangle and treat its right and bottom bounds as excluded; the last reads the whole
 * image. Histogram and colour count run in bands, where each band fills private tables and adds
 * them to the shared result under a lock. The profiles and the dominant colour are gathered on the
 * calling thread.
 */
#include "imaging/processing/analysis/Statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "imaging/model/containers/Hash1.h"
#include "imaging/processing/component/WorkerRows.h"
#include "platform/rtl/threads/ParallelRows.h"

namespace {

constexpr std::int32_t kStatisticsHashBits = 13;
// One bit per 24-bit colour.
constexpr std::size_t kColorWords = (std::size_t{1} << 24) / 64;

// The weights add up to 100, so the level stays within 0 to 255 and can index the grey counts:
// white gives 255, pure red 5355 / 100 = 53.
std::int32_t Luminance(const TRGB& p) { return (21 * p.r + 71 * p.g + 8 * p.b) / 100; }
// Red 1, green 2, blue 3 gives 0x010203 = 66051; different colours never share a key.
std::int32_t StatisticsKey(const TRGB& p) { return (p.r << 16) | (p.g << 8) | p.b; }

// Rows of a raster in memory are shared among threads; a raster in a mapped file maps one
// row at a time and is walked on this thread alone.
void ForRowBands(const TRKBitmap& Bitmap, std::int32_t Count,
                 const std::function<void(std::int32_t first, std::int32_t last)>& Work) {
  // Threads asking for different rows at once would disturb each other's single mapped row.
  if (Bitmap.Location == rkFile) {
    Work(0, Count);
    return;
  }
  ParallelRows(Count, Work);
}

const TRGB* Row24(TRKBitmap& Bitmap, std::int32_t y) { return reinterpret_cast<const TRGB*>(Bitmap.GetScanLine(y)); }

}  // namespace

void _GetHistogram(TRKBitmap* Bitmap, THistogramItem* Hist, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2) {
  if (!Bitmap || !Hist) return;
  // Cleared before the format and the rectangle are checked, so an unsupported format or an empty
  // rectangle yields zeros and not old counts.
  std::memset(Hist, 0, sizeof(THistogramItem) * kHistogramLevels);
  if (Bitmap->PixelFormat != rk24RGB) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  std::mutex merge;
  ForRowBands(*Bitmap, r.y2 - r.y1, [&](std::int32_t first, std::int32_t last) {
    // Four planes of counts, so that one pixel's four increments never hit one line.
    std::vector<std::uint32_t> counts(4 * kHistogramLevels, 0);
    std::uint32_t* red = counts.data();
    std::uint32_t* green = red + kHistogramLevels;
    std::uint32_t* blue = green + kHistogramLevels;
    std::uint32_t* grey = blue + kHistogramLevels;
    // Bands count from 0, so the rectangle's top is added to reach the bitmap's row.
    for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
      const TRGB* row = Row24(*Bitmap, y);
      for (std::int32_t x = r.x1; x < r.x2; ++x) {
        const TRGB p = row[x];
        ++red[p.r];
        ++green[p.g];
        ++blue[p.b];
        ++grey[Luminance(p)];
      }
    }
    // The lock is taken once per band, after its counting, so threads do not wait on each other
    // for single pixels.
    const std::lock_guard<std::mutex> lock(merge);
    for (int i = 0; i < kHistogramLevels; ++i) {
      Hist[i].R += red[i];
      Hist[i].G += green[i];
      Hist[i].B += blue[i];
      Hist[i].Gray += grey[i];
    }
  });
}

std::int32_t _GetImageNumColors(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return 0;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return 0;
  // A bit per possible colour counts exactly what a set of colour keys would hold, in
  // fixed memory and one pass.
  std::vector<std::uint64_t> seen(kColorWords, 0);
  std::mutex merge;
  ForRowBands(*Bitmap, r.y2 - r.y1, [&](std::int32_t first, std::int32_t last) {
    // Each band needs its own table of 2 MiB, since two threads setting bits in one shared word
    // could lose some.
    std::vector<std::uint64_t> local(kColorWords, 0);
    for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
      const TRGB* row = Row24(*Bitmap, y);
      for (std::int32_t x = r.x1; x < r.x2; ++x) {
        const auto key = static_cast<std::uint32_t>(StatisticsKey(row[x]));
        // Key 66051 falls in word 66051 / 64 = 1032, bit 3. A repeated colour sets the same bit
        // again and adds nothing.
        local[key >> 6] |= std::uint64_t{1} << (key & 63);
      }
    }
    const std::lock_guard<std::mutex> lock(merge);
    // Bands may have met the same colours, so the tables are joined by OR; adding up counts per
    // band would count such colours twice.
    for (std::size_t i = 0; i < kColorWords; ++i) seen[i] |= local[i];
  });
  std::int64_t count = 0;
  for (const std::uint64_t w : seen) count += std::popcount(w);
  // At most 2^24 bits can be set, so the count fits.
  return static_cast<std::int32_t>(count);
}

namespace {

void ScaleProfile(std::int32_t* Entries, std::int32_t Count, std::int32_t Scale) {
  if (!Entries || Count <= 0) return;
  const std::int32_t largest = *std::max_element(Entries, Entries + Count);
  // A profile of zeros stays as it is, which also avoids a division by zero.
  if (largest == 0) return;
  // The largest entry becomes Scale and the others follow in proportion, truncated: 50, 100, 200
  // with Scale 80 become 20, 40, 80.
  for (std::int32_t i = 0; i < Count; ++i)
    Entries[i] = static_cast<std::int32_t>(static_cast<double>(Entries[i]) / largest * Scale);
}

}  // namespace

void _CalcDensityHistogram(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           const TRKProgressEvent& OnProgress, TObject* Sender, std::int32_t* RowHist,
                           std::int32_t* ColumnHist, std::int32_t RowScale, std::int32_t ColumnScale) {
  if (!Bitmap) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  const std::int32_t rows = r.y2 - r.y1, columns = r.x2 - r.x1;
  const TRKPixelFormat format = Bitmap->PixelFormat;
  if ((format == rk24RGB || format == rk1g) && !r.Empty() && RowHist && ColumnHist) {
    // The column sums grow over the whole pass and must be zero before it, while each row's sum is
    // cleared when its row is reached.
    std::fill(ColumnHist, ColumnHist + columns, 0);
    const TRowProgress progress(OnProgress, Sender, r);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
      const std::uint8_t* row = Bitmap->GetScanLine(y);
      std::int32_t& rowSum = RowHist[y - r.y1];
      rowSum = 0;
      for (std::int32_t x = r.x1; x < r.x2; ++x) {
        // A 1-bit pixel adds 1 when set, a 24-bit pixel its grey level. Pixel 10 is in byte 1,
        // shifted right by 7 - 2 = 5.
        const std::int32_t v = format == rk24RGB ? Luminance(reinterpret_cast<const TRGB*>(row)[x])
                                                 : ((row[x >> 3] >> (7 - (x & 7))) & 1);
        rowSum += v;
        ColumnHist[x - r.x1] += v;
      }
      progress.RowDone(y);
    }
  }
  // Scaling has to wait for the full pass, as the largest sum is not known earlier.
  ScaleProfile(RowHist, rows, RowScale);
  ScaleProfile(ColumnHist, columns, ColumnScale);
}

// Returns the share of the winning colour in whole percent, or -1 with Color untouched for a null
// or empty bitmap or another pixel format.
std::int32_t _GetDominantColor(TRKBitmap* Bitmap, TRGB& Color) {
  if (!Bitmap) return -1;
  const std::int64_t pixels = static_cast<std::int64_t>(Bitmap->Width) * Bitmap->Height;
  if (pixels <= 0) return -1;
  std::int64_t best = 0;
  if (Bitmap->PixelFormat == rk1g) {
    std::int64_t white = 0;
    for (std::int32_t y = 0; y < Bitmap->Height; ++y) {
      const std::uint8_t* row = Bitmap->GetScanLine(y);
      for (std::int32_t x = 0; x < Bitmap->Width; ++x) white += (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    // An even split goes to white.
    const bool whiteWins = white >= pixels - white;
    const std::uint8_t level = whiteWins ? 255 : 0;
    Color = TRGB{level, level, level};
    best = whiteWins ? white : pixels - white;
  } else if (Bitmap->PixelFormat == rk24RGB) {
    // Counted by colour in the order colours first appear; ties then go to the colour the
    // library's colour set (13 bits) meets first, so that set is built in the same order.
    std::unordered_map<std::int32_t, std::int32_t> positionOf;
    std::vector<std::int64_t> counts;
    std::vector<TRGB> colors;
    for (std::int32_t y = 0; y < Bitmap->Height; ++y) {
      const TRGB* row = Row24(*Bitmap, y);
      for (std::int32_t x = 0; x < Bitmap->Width; ++x) {
        // A new colour gets the next free position, and a known one keeps its own. The counts and
        // colors lists grow together, so one position serves both.
        const auto [it, added] = positionOf.try_emplace(StatisticsKey(row[x]), static_cast<std::int32_t>(counts.size()));
        if (added) {
          counts.push_back(0);
          colors.push_back(row[x]);
        }
        ++counts[static_cast<std::size_t>(it->second)];
      }
    }
    THash1 order(kStatisticsHashBits);
    for (std::size_t i = 0; i < colors.size(); ++i) {
      std::int32_t bucket = 0;
      THash1Item* item = nullptr;
      order.Insert2(StatisticsKey(colors[i]), bucket, item);
      // The set stores the position, not the count, so that the walk below can find both count and
      // colour.
      order.SetValue(bucket, item, static_cast<std::int32_t>(i));
    }
    std::int32_t winner = -1;
    for (bool more = order.IterateBegin(); more; more = order.IterateNext()) {
      const std::int32_t position = order.IterateGetValue();
      // Only a strictly greater count replaces the leader, so among equals the first one met
      // stays. The image has pixels, so the first count already beats 0 and winner is set.
      if (counts[static_cast<std::size_t>(position)] > best) {
        best = counts[static_cast<std::size_t>(position)];
        winner = position;
      }
    }
    Color = colors[static_cast<std::size_t>(winner)];
  } else {
    return -1;
  }
  // Truncated, so 2 pixels of 3 give 66, and a winner below one percent gives 0.
  return static_cast<std::int32_t>(static_cast<double>(best) / static_cast<double>(pixels) * 100);
}
