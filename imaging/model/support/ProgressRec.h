#pragma once
// The progress record handed to workers that report per row.

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/rtl/objects/Classes.h"

using TRKProgressEvent = std::function<void(TObject* Sender, std::int32_t Percent)>;

struct TProgressRec {
  TRKProgressEvent OnProgress;
  TObject* Sender = nullptr;
  // The percentage that one unit of work (as a rule a row) adds.
  double Per1 = 0;
  bool* Aborting = nullptr;
  // A stop another thread may ask for while the work runs (null: none). The work writes
  // Aborting plainly on its own thread, so the stop reaches it only where it looks here.
  const std::atomic<bool>* Stop = nullptr;
};

// Row workers report Trunc(factor x (y + 1)) with the factor 100 / (Height + 0.5), so the
// last report stays below 100.
inline void ProgressBegin(TProgressRec& Progress, std::int32_t Height) { Progress.Per1 = 100.0 / (Height + 0.5); }

inline void ProgressRowDone(const TProgressRec& Progress, std::int32_t Row) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(Progress.Per1 * (Row + 1)));
}

// A long set-up (a large raster, a mask made opaque, a rotation) goes in bands of this many
// rows, each of which looks at a stop, so that a stop ends it within a fraction of a second.
constexpr std::int32_t kRowsPerStopCheck = 256;

// Whether the caller has asked the work to stop: its Aborting flag, when it handed one, or
// its Stop, which then sets Aborting, so that the work ends as stopped work does. Work that
// goes long without a progress report looks here, as another thread's stop reaches the
// Aborting of a component's filter only at a report.
inline bool ProgressStopped(const TProgressRec& Progress) {
  if (Progress.Aborting == nullptr) return false;
  if (Progress.Stop && Progress.Stop->load(std::memory_order_relaxed)) *Progress.Aborting = true;
  return *Progress.Aborting;
}

// Whether a band of rows ends after Row: the place where banded work looks at a stop.
inline bool EndsStopBand(std::int32_t Row) { return Row % kRowsPerStopCheck == kRowsPerStopCheck - 1; }
