/*
 * Defines the process-wide mutex, which its holder may lock again.
 */
#include "imaging/model/support/ThreadLock.h"

std::recursive_mutex gThreadCS;
