#pragma once
// A file save of the image library into a TSafeFileStream, told through an Aborting flag:
// the writer's exception or its Aborting leaves the old file as it was with Aborting set, and
// a write the system refused raises EWriteError with the file's name and the reason.

#include "platform/rtl/files/SafeFileStream.h"

template <typename TFlag, typename TWrite>
void CommitUnlessAborting(TSafeFileStream& File, TFlag& Aborting, TWrite&& Write) {
  try {
    Write();
  } catch (...) {
    Aborting = true;
    File.RaiseIfFailed();
    throw;
  }
  const bool whole = !Aborting;
  // Set while the file is put in place, so that a failed flush or rename is a failed save.
  Aborting = true;
  File.CommitIf(whole);
  Aborting = !whole;
}
