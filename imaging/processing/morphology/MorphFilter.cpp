#include "imaging/processing/morphology/MorphFilter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/WorkerRows.h"
#include "imaging/processing/filters/RowUnits.h"
#include "imaging/processing/morphology/FirstBestWindows.h"

namespace {

// Columns carried down the rows together: one cache line of ranked colours per row.
constexpr std::size_t kMorphStripColumns = 16;
// Rows are worked in bands of at least this many, each band by one thread. Every boundary
// between bands copies the rows within reach of it, so fewer bands copy less.
constexpr std::int32_t kMorphBandRows = 128;

// A colour with its grey's rank for the pass in the top byte: the grey itself for the
// maximum, its distance from white for the minimum, so that the best ranks highest and the
// start value ranks 0.
std::uint32_t RankedColour(TRGB Colour, bool Maximum) {
  const auto grey = static_cast<std::uint32_t>(_RGBToGray(Colour));
  const std::uint32_t rank = Maximum ? grey : 255 - grey;
  return rank << 24 | std::uint32_t{Colour.r} << 16 | std::uint32_t{Colour.g} << 8 | Colour.b;
}

TRGB ColourOf(std::uint32_t Ranked) {
  return CreateRGB(static_cast<std::uint8_t>(Ranked >> 16), static_cast<std::uint8_t>(Ranked >> 8),
                   static_cast<std::uint8_t>(Ranked));
}

// One pass over the rectangle, in place, band by band. Along each row every pixel's window
// yields its first best colour; down each column the first best of those, which is the
// first best of the square in window order (upper rows first, then left columns). A band
// reads the rows within reach above and below it, which the bands there overwrite, so
// those rows are copied before any band starts.
class TMorphPass {
 public:
  TMorphPass(TRKBitmap& Bitmap, const TWorkerRect& Rect, std::int32_t WindowSize, bool Maximum)
      : bitmap_(Bitmap), rect_(Rect), maximum_(Maximum), columns_(Rect.x2 - Rect.x1), rows_(Rect.y2 - Rect.y1),
        // Windows past the rectangle see nothing more than its edges.
        alongReach_(std::min(WindowSize, columns_ - 1)), downReach_(std::min(WindowSize, rows_ - 1)),
        // Bands at least twice the reach, so that each row copied is near one boundary only,
        // and no longer than the rectangle.
        bandRows_(std::min(std::max(kMorphBandRows, 2 * downReach_), rows_)) {}

  void Run(const std::function<void(std::int32_t)>& RowDone) {
    SaveBoundaryRows();
    RunRowUnits(rows_, RowsReachableConcurrently(&bitmap_), [&](std::int32_t first, std::int32_t last) {
      // A band belongs to the block holding its first row, which works all of it, so no
      // two blocks write one row. Rows are reported in order, each once every block up to
      // it has finished, so no row is reported before its band is written.
      std::int32_t start = (first + bandRows_ - 1) / bandRows_ * bandRows_;
      if (start >= last) return;
      TFirstBestWindows along(Size(columns_), 1, Size(alongReach_));
      std::vector<std::uint32_t> ranked;
      for (; start < last; start += bandRows_) MorphBand(start, along, ranked);
    }, RowDone);
  }

 private:
  static std::size_t Size(std::int32_t n) { return static_cast<std::size_t>(n); }

  TRGB* Row(std::int32_t r) { return reinterpret_cast<TRGB*>(bitmap_.GetScanLine(rect_.y1 + r)) + rect_.x1; }

  // Rows of boundary k (k = 1, 2, ... at row k x bandRows_): those within reach on either
  // side, 2 x downReach_ slots, the last ones unused where the rectangle ends first.
  std::size_t SavedSlot(std::int32_t r) const {
    const std::int32_t k = (r + downReach_) / bandRows_;
    return Size((k - 1) * 2 * downReach_ + r - (k * bandRows_ - downReach_)) * Size(columns_);
  }

  void SaveBoundaryRows() {
    const std::int32_t bands = (rows_ + bandRows_ - 1) / bandRows_;
    if (bands < 2 || downReach_ == 0) return;
    saved_ = std::make_unique_for_overwrite<TRGB[]>(Size(bands - 1) * Size(2 * downReach_) * Size(columns_));
    for (std::int32_t k = 1; k < bands; ++k)
      for (std::int32_t r = k * bandRows_ - downReach_; r < std::min(k * bandRows_ + downReach_, rows_); ++r)
        std::copy_n(Row(r), columns_, &saved_[SavedSlot(r)]);
  }

  void MorphBand(std::int32_t Start, TFirstBestWindows& Along, std::vector<std::uint32_t>& Ranked) {
    const std::int32_t end = std::min(Start + bandRows_, rows_);
    const std::int32_t top = std::max(Start - downReach_, 0), bottom = std::min(end + downReach_, rows_);
    Ranked.resize(Size(bottom - top) * Size(columns_));
    const auto rankedRow = [&](std::int32_t r) { return Ranked.data() + Size(r - top) * Size(columns_); };
    for (std::int32_t r = top; r < bottom; ++r) {
      const TRGB* colours = r >= Start && r < end ? Row(r) : &saved_[SavedSlot(r)];
      for (std::int32_t c = 0; c < columns_; ++c) *Along.Element(c) = RankedColour(colours[c], maximum_);
      Along.RepeatEnds();
      Along.Run();
      std::copy_n(Along.Result(0), columns_, rankedRow(r));
    }
    TFirstBestWindows down(Size(end - Start), kMorphStripColumns, Size(downReach_));
    for (std::size_t left = 0; left < Size(columns_); left += kMorphStripColumns) {
      const std::size_t width = std::min(kMorphStripColumns, Size(columns_) - left);
      for (std::int32_t i = -downReach_; i < end - Start + downReach_; ++i)
        std::copy_n(rankedRow(std::clamp(Start + i, 0, rows_ - 1)) + left, width, down.Element(i));
      down.Run();
      for (std::int32_t r = Start; r < end; ++r) std::copy_n(down.Result(Size(r - Start)), width, rankedRow(r) + left);
    }
    for (std::int32_t r = Start; r < end; ++r) {
      TRGB* out = Row(r);
      const std::uint32_t* winners = rankedRow(r);
      // A winner of rank 0 beat nothing: the pixel keeps its own colour.
      for (std::int32_t c = 0; c < columns_; ++c)
        if (winners[c] >> 24 != 0) out[c] = ColourOf(winners[c]);
    }
  }

  TRKBitmap& bitmap_;
  const TWorkerRect rect_;
  const bool maximum_;
  const std::int32_t columns_, rows_, alongReach_, downReach_, bandRows_;
  std::unique_ptr<TRGB[]> saved_;
};

}  // namespace

void _MorphFilter(TRKBitmap* Bitmap, std::int32_t WindowSize, std::int32_t MorphOp, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB || WindowSize < 0) return;
  // Whether each pass takes the maximum (or else the minimum).
  std::vector<bool> passes;
  switch (MorphOp) {
    case rkmoMaximum: passes = {true}; break;
    case rkmoMinimum: passes = {false}; break;
    case rkmoOpening: passes = {false, true}; break;
    case rkmoClosing: passes = {true, false}; break;
    default: return;
  }
  const TWorkerRect rect = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (rect.Empty()) return;
  const std::int32_t rows = rect.y2 - rect.y1;
  const double factor = 100.0 / (rows - 1 + 0.5) / static_cast<double>(passes.size());
  for (std::size_t p = 0; p < passes.size(); ++p) {
    std::function<void(std::int32_t)> rowDone;
    if (OnProgress)
      rowDone = [&](std::int32_t r) {
        OnProgress(Sender, static_cast<std::int32_t>((r + 1 + static_cast<double>(p) * rows) * factor));
      };
    TMorphPass(*Bitmap, rect, WindowSize, passes[p]).Run(rowDone);
  }
}
