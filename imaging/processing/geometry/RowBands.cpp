/*
 * Runs a pass over rows in one go when nobody wants progress, otherwise band by band with a report
 * after each.
 */
#include "imaging/processing/geometry/RowBands.h"

#include <algorithm>

#include "platform/rtl/threads/ParallelRows.h"

namespace {

// Progress arrives about this many times per pass when the rows run on threads.
constexpr std::int32_t kBandsPerPass = 16;

}  // namespace

void RunRowBands(std::int32_t Count, bool Concurrent, const std::function<void(std::int32_t, std::int32_t)>& Work,
                 const std::function<void(std::int32_t)>& Done) {
  if (Count <= 0) return;
  if (!Done) {
    if (Concurrent)
      ParallelRows(Count, Work);
    else
      Work(0, Count);
    return;
  }
  // On threads 100 rows make bands of 6, so Done runs 17 times, the last after 4 rows.
  const std::int32_t band = Concurrent ? std::max(Count / kBandsPerPass, 1) : 1;
  for (std::int32_t first = 0; first < Count; first += band) {
    const std::int32_t last = std::min(first + band, Count);
    // Block bounds arrive relative to the band, so first is added back.
    if (Concurrent)
      ParallelRows(last - first, [&](std::int32_t a, std::int32_t b) { Work(first + a, first + b); });
    else
      Work(first, last);
    Done(last);
  }
}
