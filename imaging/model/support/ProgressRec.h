#pragma once
// The progress record handed to workers that report per row.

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
};

// Row workers report Trunc(factor x (y + 1)) with the factor 100 / (Height + 0.5), so the
// last report stays below 100.
inline void ProgressBegin(TProgressRec& Progress, std::int32_t Height) { Progress.Per1 = 100.0 / (Height + 0.5); }

inline void ProgressRowDone(const TProgressRec& Progress, std::int32_t Row) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(Progress.Per1 * (Row + 1)));
}
