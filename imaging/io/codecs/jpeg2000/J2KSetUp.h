#pragma once
// What the codec library sets up for a JPEG 2000 file before it decodes a sample, read from
// the code stream's headers before the library sees the file: its tiles, components,
// precincts and code-blocks, and whether a JP2 header remaps its components.

#include <cstdint>
#include <vector>

#include "platform/rtl/objects/Streams.h"

struct TJ2KSetUp {
  std::int64_t Tiles = 0;
  std::int32_t Components = 0;
  // Over the whole image and all components, with each component's smallest precincts and
  // code-blocks that any header of the file declares; 0 when no coding style was found.
  double Precincts = 0;
  double CodeBlocks = 0;
  // The JP2 header maps or reorders the code stream's components (a palette, a component
  // mapping or channel definitions), which the library applies once to what it decodes.
  bool Remapped = false;
  // The bodies of the JP2 header's first colour (colr), palette, component mapping
  // and channel definition boxes; empty where there is none, and all empty when the header's
  // boxes could not be walked.
  std::vector<std::uint8_t> Colour, Palette, ComponentMap, ChannelDefinitions;
  // Where the code stream starts in the stream.
  std::int64_t CodeStream = 0;
  // Where the first tile starts on the reference grid, and the tiles' size.
  std::uint32_t TileLeft = 0, TileTop = 0, TileWidth = 0, TileHeight = 0;
};

// Reads the headers of the code stream at the stream's position, or of the code stream box
// of the JP2 file there; the position is restored. False when there is no size segment with
// a tile size to read.
bool J2KReadSetUp(TStream& Stream, TJ2KSetUp& SetUp);
