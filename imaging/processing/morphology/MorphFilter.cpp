#include "imaging/processing/morphology/MorphFilter.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/WorkerRows.h"
#include "imaging/processing/filters/RowUnits.h"

namespace {

// Rows of output are worked on in bands of this many, each with its window's rows around.
constexpr std::int32_t kBandRows = 32;

// Ranks greys for one pass: Better(a, b) when a beats b; Start is the value nothing ties.
struct TRanking {
  bool Maximum;
  std::uint8_t Start() const { return Maximum ? 0 : 255; }
  bool Better(std::uint8_t a, std::uint8_t b) const { return Maximum ? a > b : a < b; }
};

// The best grey of each row's horizontal window and the first column holding it.
struct TRowBest {
  std::vector<std::uint8_t> Grey;
  std::vector<std::int32_t> Column;
};

// Sliding window along one row: a deque of columns whose greys run from best to worst,
// equal greys kept in column order, so its front is the first best column of the window.
void BestAlongRow(const std::uint8_t* Grey, std::int32_t Columns, std::int32_t Window, const TRanking& Rank,
                  std::uint8_t* BestGrey, std::int32_t* BestColumn) {
  std::deque<std::int32_t> order;
  std::int32_t pushed = 0;
  for (std::int32_t c = 0; c < Columns; ++c) {
    const std::int32_t last = std::min(c + Window, Columns - 1);
    for (; pushed <= last; ++pushed) {
      while (!order.empty() && Rank.Better(Grey[pushed], Grey[order.back()])) order.pop_back();
      order.push_back(pushed);
    }
    while (order.front() < c - Window) order.pop_front();
    BestGrey[c] = Grey[order.front()];
    BestColumn[c] = order.front();
  }
}

// One pass over the rectangle of the raster, reading the snapshot of it taken before.
void MorphPass(TRKBitmap& Bitmap, TRKBitmap& Snapshot, const TWorkerRect& Rect, std::int32_t Window,
               const TRanking& Rank, const std::function<void(std::int32_t)>& RowDone) {
  const std::int32_t columns = Snapshot.Width, rows = Snapshot.Height;
  auto work = [&](std::int32_t first, std::int32_t last) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(columns));
    std::vector<std::uint8_t> bestGrey(static_cast<std::size_t>(columns));
    std::vector<std::int32_t> bestRow(static_cast<std::size_t>(columns));
    TRowBest across;
    for (std::int32_t bandStart = first; bandStart < last; bandStart += kBandRows) {
      const std::int32_t bandEnd = std::min(bandStart + kBandRows, last);
      const std::int32_t top = std::max(bandStart - Window, 0), bottom = std::min(bandEnd - 1 + Window, rows - 1);
      const auto span = static_cast<std::size_t>(bottom - top + 1) * static_cast<std::size_t>(columns);
      across.Grey.resize(span);
      across.Column.resize(span);
      for (std::int32_t r = top; r <= bottom; ++r) {
        const auto* colours = reinterpret_cast<const TRGB*>(Snapshot.GetScanLine(r));
        for (std::int32_t c = 0; c < columns; ++c) grey[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(_RGBToGray(colours[c]));
        const std::size_t at = static_cast<std::size_t>(r - top) * static_cast<std::size_t>(columns);
        BestAlongRow(grey.data(), columns, Window, Rank, &across.Grey[at], &across.Column[at]);
      }
      for (std::int32_t r = bandStart; r < bandEnd; ++r) {
        // Down the window's rows, the first row to reach the best grey keeps it.
        const std::int32_t from = std::max(r - Window, 0), to = std::min(r + Window, rows - 1);
        std::fill(bestGrey.begin(), bestGrey.end(), Rank.Start());
        std::fill(bestRow.begin(), bestRow.end(), -1);
        for (std::int32_t wr = from; wr <= to; ++wr) {
          const std::uint8_t* g = &across.Grey[static_cast<std::size_t>(wr - top) * static_cast<std::size_t>(columns)];
          for (std::int32_t c = 0; c < columns; ++c) {
            if (Rank.Better(g[c], bestGrey[static_cast<std::size_t>(c)])) {
              bestGrey[static_cast<std::size_t>(c)] = g[c];
              bestRow[static_cast<std::size_t>(c)] = wr;
            }
          }
        }
        auto* out = reinterpret_cast<TRGB*>(Bitmap.GetScanLine(Rect.y1 + r)) + Rect.x1;
        for (std::int32_t c = 0; c < columns; ++c) {
          const std::int32_t wr = bestRow[static_cast<std::size_t>(c)];
          if (wr < 0) {
            out[c] = reinterpret_cast<const TRGB*>(Snapshot.GetScanLine(r))[c];
          } else {
            const std::int32_t wc =
                across.Column[static_cast<std::size_t>(wr - top) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
            out[c] = reinterpret_cast<const TRGB*>(Snapshot.GetScanLine(wr))[wc];
          }
        }
      }
    }
  };
  const bool concurrent = RowsReachableConcurrently(&Bitmap) && RowsReachableConcurrently(&Snapshot);
  RunRowUnits(rows, concurrent, work, RowDone);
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
