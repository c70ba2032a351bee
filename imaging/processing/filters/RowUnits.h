#pragma once
// Row (or column) loops that report every unit done, in order, even when bands of units
// run on threads.

#include <cstdint>
#include <functional>

// Calls Work(first, last) over blocks covering 0 .. Count - 1, on threads when Concurrent,
// and UnitDone(unit) on the calling thread for every unit in order as its band finishes;
// one unit at a time runs when UnitDone is assigned and not Concurrent.
void RunRowUnits(std::int32_t Count, bool Concurrent, const std::function<void(std::int32_t, std::int32_t)>& Work,
                 const std::function<void(std::int32_t)>& UnitDone);
