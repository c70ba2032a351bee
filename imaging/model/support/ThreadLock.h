#pragma once
// The library's one process-wide lock: the multi-image view holds it around its image
// list, its queue of load requests and its list of running loaders. Recursive, as a
// critical section is.

#include <mutex>

extern std::recursive_mutex gThreadCS;

// Holds gThreadCS for a scope; the unique form where the lock must be let go and taken again.
using ThreadCSLock = std::lock_guard<std::recursive_mutex>;
using ThreadCSUniqueLock = std::unique_lock<std::recursive_mutex>;
