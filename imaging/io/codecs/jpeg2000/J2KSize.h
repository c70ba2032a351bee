#pragma once
// The tiling and the component count of a JPEG 2000 file, read from its size segment
// before the codec library sees the file.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

struct TJ2KSize {
  std::int64_t Tiles = 0;
  std::int32_t Components = 0;
};

// Reads the size segment of the code stream at the stream's position, or of the code stream
// box of the JP2 file there; the position is restored. False when there is no size segment
// with a tile size to read.
bool J2KReadSize(TStream& Stream, TJ2KSize& Size);
