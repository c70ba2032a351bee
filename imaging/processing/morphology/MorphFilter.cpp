#include "imaging/processing/morphology/MorphFilter.h"

#include <algorithm>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/WorkerRows.h"
#include "imaging/processing/filters/RowUnits.h"

namespace {

// Columns whose windows slide down the rows side by side, for rows read in order.
constexpr std::int32_t kColumnGroup = 16;

// Ranks greys for one pass: Better(a, b) when a beats b; Start is the value nothing ties.
struct TRanking {
  bool Maximum;
  std::uint8_t Start() const { return Maximum ? 0 : 255; }
  bool Better(std::uint8_t a, std::uint8_t b) const { return Maximum ? a > b : a < b; }
};

struct TRanked {
  std::int32_t Index;
  std::uint8_t Grey;
};

// The best of a sliding window: indexes whose greys run from best to worst, equal greys
// kept in index order, so the front is the first best index of the window. Indexes arrive
// in increasing order, so the store needs a place per index pushed and never wraps.
class TBestQueue {
 public:
  explicit TBestQueue(TRanked* Store) : items_(Store) {}
  void Push(TRanked Item, const TRanking& Rank) {
    while (tail_ > head_ && Rank.Better(Item.Grey, items_[tail_ - 1].Grey)) --tail_;
    items_[tail_++] = Item;
  }
  void DropBefore(std::int64_t Index) {
    while (items_[head_].Index < Index) ++head_;
  }
  const TRanked& Best() const { return items_[head_]; }

 private:
  TRanked* items_;
  std::int32_t head_ = 0, tail_ = 0;
};

// Per pixel of the rectangle: the best grey of its row's window and the first column
// holding it, row by row.
struct TRowBest {
  std::int32_t Columns;
  std::vector<std::uint8_t> Grey;
  std::vector<std::int32_t> Column;
  std::size_t At(std::int32_t Row, std::int32_t Col) const {
    return static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(Col);
  }
};

std::int32_t LastInWindow(std::int32_t Index, std::int32_t Window, std::int32_t Count) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Index} + Window, Count - 1));
}

void BestAlongRows(TRKBitmap& Snapshot, std::int32_t Window, const TRanking& Rank, bool Concurrent, TRowBest& Best) {
  const std::int32_t columns = Snapshot.Width;
  RunRowUnits(Snapshot.Height, Concurrent, [&](std::int32_t first, std::int32_t last) {
    std::vector<TRanked> store(static_cast<std::size_t>(columns));
    for (std::int32_t r = first; r < last; ++r) {
      const auto* colours = reinterpret_cast<const TRGB*>(Snapshot.GetScanLine(r));
      TBestQueue queue(store.data());
      std::int32_t pushed = 0;
      for (std::int32_t c = 0; c < columns; ++c) {
        for (const std::int32_t end = LastInWindow(c, Window, columns); pushed <= end; ++pushed)
          queue.Push({pushed, static_cast<std::uint8_t>(_RGBToGray(colours[pushed]))}, Rank);
        queue.DropBefore(std::int64_t{c} - Window);
        Best.Grey[Best.At(r, c)] = queue.Best().Grey;
        Best.Column[Best.At(r, c)] = queue.Best().Index;
      }
    }
  }, {});
}

// One pass over the rectangle of the raster, reading the snapshot of it taken before: the
// rows' bests, then down each column the first row holding the best of them.
void MorphPass(TRKBitmap& Bitmap, TRKBitmap& Snapshot, const TWorkerRect& Rect, std::int32_t Window,
               const TRanking& Rank, const std::function<void(std::int32_t)>& RowDone) {
  const std::int32_t columns = Snapshot.Width, rows = Snapshot.Height;
  const bool concurrent = RowsReachableConcurrently(&Bitmap) && RowsReachableConcurrently(&Snapshot);
  TRowBest best{columns, std::vector<std::uint8_t>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
                std::vector<std::int32_t>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))};
  BestAlongRows(Snapshot, Window, Rank, concurrent, best);
  RunRowUnits(rows, concurrent, [&](std::int32_t first, std::int32_t last) {
    const auto top = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{first} - Window, 0));
    const std::int32_t capacity = LastInWindow(last - 1, Window, rows) - top + 1;
    std::vector<TRanked> store(static_cast<std::size_t>(kColumnGroup) * static_cast<std::size_t>(capacity));
    for (std::int32_t c0 = 0; c0 < columns; c0 += kColumnGroup) {
      const std::int32_t group = std::min(kColumnGroup, columns - c0);
      std::vector<TBestQueue> queues;
      for (std::int32_t k = 0; k < group; ++k) queues.emplace_back(&store[static_cast<std::size_t>(k) * static_cast<std::size_t>(capacity)]);
      std::int32_t pushed = top;
      for (std::int32_t r = first; r < last; ++r) {
        for (const std::int32_t end = LastInWindow(r, Window, rows); pushed <= end; ++pushed)
          for (std::int32_t k = 0; k < group; ++k) queues[static_cast<std::size_t>(k)].Push({pushed, best.Grey[best.At(pushed, c0 + k)]}, Rank);
        auto* out = reinterpret_cast<TRGB*>(Bitmap.GetScanLine(Rect.y1 + r)) + Rect.x1 + c0;
        for (std::int32_t k = 0; k < group; ++k) {
          TBestQueue& queue = queues[static_cast<std::size_t>(k)];
          queue.DropBefore(std::int64_t{r} - Window);
          const TRanked& winner = queue.Best();
          // Nothing beat the start value: the pixel keeps its own colour.
          const bool won = Rank.Better(winner.Grey, Rank.Start());
          const std::int32_t wr = won ? winner.Index : r;
          const std::int32_t wc = won ? best.Column[best.At(winner.Index, c0 + k)] : c0 + k;
          out[k] = reinterpret_cast<const TRGB*>(Snapshot.GetScanLine(wr))[wc];
        }
      }
    }
  }, RowDone);
}

}  // namespace

void _MorphFilter(TRKBitmap* Bitmap, std::int32_t WindowSize, std::int32_t MorphOp, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB || WindowSize < 0) return;
  std::vector<TRanking> passes;
  switch (MorphOp) {
    case rkmoMaximum: passes = {{true}}; break;
    case rkmoMinimum: passes = {{false}}; break;
    case rkmoOpening: passes = {{false}, {true}}; break;
    case rkmoClosing: passes = {{true}, {false}}; break;
    default: return;
  }
  const TWorkerRect rect = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (rect.Empty()) return;
  const std::int32_t columns = rect.x2 - rect.x1, rows = rect.y2 - rect.y1;
  // A window past the rectangle on every side is the rectangle itself.
  const std::int32_t window = std::min(WindowSize, std::max(columns, rows));
  const double factor = 100.0 / (rows - 1 + 0.5) / static_cast<double>(passes.size());
  for (std::size_t p = 0; p < passes.size(); ++p) {
    TRKBitmap snapshot;
    snapshot.Allocate(columns, rows, rk24RGB);
    Bitmap->CopyRectTo(&snapshot, rect.x1, rect.y1, 0, 0, columns, rows);
    std::function<void(std::int32_t)> rowDone;
    if (OnProgress)
      rowDone = [&](std::int32_t r) {
        OnProgress(Sender, static_cast<std::int32_t>((r + 1 + static_cast<double>(p) * rows) * factor));
      };
    MorphPass(*Bitmap, snapshot, rect, window, passes[p], rowDone);
  }
}
