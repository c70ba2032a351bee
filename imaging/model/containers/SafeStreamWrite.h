#pragma once
// A stream write that collects short writes in a flag instead of raising.

#include "platform/rtl/objects/Streams.h"

// Error becomes true when fewer than Count bytes are written; it is never cleared here,
// so one flag collects the failures of many writes.
void SafeStreamWrite(TStream& Stream, bool& Error, const void* Buffer, std::int32_t Count);
