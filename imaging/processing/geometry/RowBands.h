#pragma once
// Row loops of the resamplers, shared among threads where the rasters allow it.

#include <cstdint>
#include <functional>

#include "imaging/model/raster/ConcurrentRows.h"

// Calls Work(first, last) over blocks covering rows 0 .. Count - 1, on threads when
// Concurrent, and Done(rowsDone) on the calling thread after each band of rows, in order,
// when Done is assigned. Every row's result must depend on that row alone.
void RunRowBands(std::int32_t Count, bool Concurrent, const std::function<void(std::int32_t, std::int32_t)>& Work,
                 const std::function<void(std::int32_t)>& Done);
