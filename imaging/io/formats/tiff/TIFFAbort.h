#pragma once
// The reader's one way of failing: the flag its caller handed over in the progress record.

#include "imaging/model/support/ProgressRec.h"

inline void TIFFAbort(TProgressRec& Progress) {
  if (Progress.Aborting) *Progress.Aborting = true;
}

inline bool TIFFAborted(const TProgressRec& Progress) { return Progress.Aborting && *Progress.Aborting; }
