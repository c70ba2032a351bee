#pragma once
// Every large block from fresh pages of the system, freed back to it: glibc otherwise raises
// its threshold for mapping a block of its own after the first large free and serves later
// blocks of that size from memory touched before, so that which benchmark of a run pays for
// first touches would depend on the ones before it. A program that makes one new image
// gets fresh pages; the drivers that time results in new memory time that.
#include <malloc.h>

inline void TakeLargeBlocksFresh() {
  constexpr int kLargeBlock = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}
