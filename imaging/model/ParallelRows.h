#pragma once
// Spreads work over rows across a few threads. Each thread takes one contiguous band, so
// the work must give the same result whatever the bands are; the calling thread takes the
// first band and returns when every band is done.

#include <cstdint>
#include <functional>

// Calls work(first, last) for bands [first, last) that together cover 0 .. count - 1, on
// up to 8 threads (as many as the machine has), and on the calling thread alone for a
// small count. An exception thrown by a band reaches the caller after all bands ended.
void ParallelRows(std::int32_t count, const std::function<void(std::int32_t first, std::int32_t last)>& work);
