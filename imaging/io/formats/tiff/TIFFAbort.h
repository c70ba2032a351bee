#pragma once
// The reader's one way of failing: the flag its caller handed over in the progress record.

#include "imaging/model/support/ProgressRec.h"

inline void TIFFAbort(TProgressRec& Progress) {
  if (Progress.Aborting) *Progress.Aborting = true;
}

// Also a stop another thread asked for, before any progress report has brought it.
inline bool TIFFAborted(const TProgressRec& Progress) { return ProgressStopped(Progress); }
