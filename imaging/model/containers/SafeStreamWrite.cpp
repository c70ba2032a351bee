/*
 * Turns a short write into a flag the caller can test later.
 */
#include "imaging/model/containers/SafeStreamWrite.h"

void SafeStreamWrite(TStream& Stream, bool& Error, const void* Buffer, std::int32_t Count) {
  if (Stream.Write(Buffer, Count) < Count) Error = true;
}
