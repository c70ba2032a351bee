/*
 * A process-wide lock that its holding thread may take again.
 */
#include "imaging/model/ThreadLock.h"

std::recursive_mutex gThreadCS;
