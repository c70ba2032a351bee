#pragma once
// What the codec library sets up for a JPEG 2000 file before it decodes a sample, read from
// the code stream's headers before the library sees the file: its tiles, components,
// precincts and code-blocks.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

struct TJ2KSetUp {
  std::int64_t Tiles = 0;
  std::int32_t Components = 0;
  // Over the whole image and all components, with each component's smallest precincts and
  // code-blocks that any header of the file declares; 0 when no coding style was found.
  double Precincts = 0;
  double CodeBlocks = 0;
};

// Reads the headers of the code stream at the stream's position, or of the code stream box
// of the JP2 file there; the position is restored. False when there is no size segment with
// a tile size to read.
bool J2KReadSetUp(TStream& Stream, TJ2KSetUp& SetUp);
