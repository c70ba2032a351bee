#pragma once
// Where the encoded image of a stream load lies, by the stream headers in front of JPEG, PCX
// and TIFF data (see detection/StreamHeader.h). A header's length is cut to the bytes the
// stream holds; a negative one is refused.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

struct TStreamPayload {
  // False: a header was expected and is not there, or its length is negative.
  bool Found = false;
  // Where the image starts.
  std::int32_t DataStart = 0;
  // Its bytes up to the stream's end, or as the header gives them.
  std::int32_t Length = 0;
  // Where the stream is left after the image: after the payload a header names, or -1 for
  // where the decoder leaves it.
  std::int32_t End = -1;
};

// All read from the stream's position, where the stream is left.
// A JPEG header is looked for always: without one the JPEG starts at the position.
TStreamPayload LocateJpegPayload(TStream& Stream);
// With headers the stream must start with "PCX": a "PCX2" header, or the older 4-byte one
// whose data run to the stream's end.
TStreamPayload LocatePcxPayload(TStream& Stream, bool StreamHeaders);
TStreamPayload LocateTiffPayload(TStream& Stream, bool StreamHeaders);

// The payload of a stream load of a built-in type: JPEG, PCX and TIFF as above, the others
// from the position to the stream's end.
TStreamPayload LocateStreamPayload(std::int32_t FileType, TStream& Stream, bool StreamHeaders);
// The tag of the header a stream save of the type writes with stream headers on; null for
// types that have none.
const char* StreamHeaderTag(std::int32_t FileType);
