#pragma once
// What the codec library sets up for a JPEG 2000 file before it decodes a sample, read from
// the code stream's headers before the library sees the file: its tiles, components,
// precincts and code-blocks, and whether a JP2 header remaps its components.

#include <cstdint>
#include <vector>

#include "platform/rtl/objects/Streams.h"

// A colour box's method, precedence and approximation, then an enumerated space's number.
constexpr std::int64_t kJ2KColourMethodBytes = 3;
constexpr std::int32_t kJ2KColourFieldsBytes = 7;
constexpr std::uint8_t kJ2KEnumeratedColour = 1, kJ2KProfileColour = 2;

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
  // A JP2 header was found and its boxes walked.
  bool Header = false;
  // The JP2 header holds boxes the library refuses whatever they say (a colour box too
  // short to name its method; an empty or second palette, component mapping or channel
  // definition box; a component mapping before the palette), or boxes that could not be
  // walked or read.
  bool Damaged = false;
  // The first bytes (up to the enumerated space) of the colour box that tells the colours:
  // the first whose method is enumerated or a profile, as boxes of other methods are
  // passed over. Then the bodies of the palette, component mapping and channel definition
  // boxes, as far as they are read. Empty where there is none.
  std::vector<std::uint8_t> Colour, Palette, ComponentMap, ChannelDefinitions;
  // Packet headers are packed in the main header or a tile-part's: the library decodes
  // such a tile only once, and a second area of it takes a codec of its own. Of packed
  // headers in the main header, it takes no row of tiles but the first.
  bool Packed = false, MainPacked = false;
  // Where the code stream starts in the stream.
  std::int64_t CodeStream = 0;
  // Where the first tile starts on the reference grid, and the tiles' size.
  std::uint32_t TileLeft = 0, TileTop = 0, TileWidth = 0, TileHeight = 0;
};

// Reads the headers of the code stream at the stream's position, or of the code stream box
// of the JP2 file there; the position is restored. False when there is no size segment with
// a tile size to read.
bool J2KReadSetUp(TStream& Stream, TJ2KSetUp& SetUp);
