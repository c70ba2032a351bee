/*
 * Turns running totals of finished units into one UnitDone call for each unit.
 */
#include "imaging/processing/filters/RowUnits.h"

#include "imaging/processing/geometry/RowBands.h"

void RunRowUnits(std::int32_t Count, bool Concurrent, const std::function<void(std::int32_t, std::int32_t)>& Work,
                 const std::function<void(std::int32_t)>& UnitDone) {
  std::function<void(std::int32_t)> done;
  std::int32_t reported = 0;
  if (UnitDone)
    done = [&](std::int32_t unitsDone) {
      // With reported at 3, a total of 6 reports units 3, 4 and 5; a repeated total reports
      // nothing.
      for (; reported < unitsDone; ++reported) UnitDone(reported);
    };
  RunRowBands(Count, Concurrent, Work, done);
}
