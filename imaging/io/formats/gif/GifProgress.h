#pragma once
// The GIF filter reports its progress at a few fixed points (0, 30, 70, 100) rather than
// per row.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

inline void ReportGifProgress(const TProgressRec& Progress, std::int32_t Percent) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, Percent);
}
