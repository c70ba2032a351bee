#pragma once
// The available physical memory, as the rasters use it to choose their storage.

#include <cstdint>
#include <functional>

// Available physical memory in bytes as the system reports it to a 32-bit process.
std::int32_t RKGetFreeMemory();

using TRKFreeMemoryQuery = std::function<std::int32_t()>;
// Replaces the query behind RKGetFreeMemory (an empty function restores the system's) and
// returns the previous one. Meant for tests; not synchronised with rasters being created.
TRKFreeMemoryQuery RKSetFreeMemoryQuery(TRKFreeMemoryQuery query);
