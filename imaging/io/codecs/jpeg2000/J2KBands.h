#pragma once
// A large single-tile picture is decoded in bands of rows, one library call each, so that a
// stop is seen between them: the library keeps the tile's data and decodes only the
// code-blocks a band needs.

#include <openjpeg.h>

#include <cstdint>

struct TJ2KBands {
  // Rows of the reference grid a call decodes; 0 when the picture is decoded in one call.
  std::int64_t Rows = 0;
  // Bands end Offset rows before multiples of Rows on the grid.
  std::int64_t Offset = 0;

  // The end (on the reference grid, exclusive) of the band that starts at Top.
  std::uint32_t EndOf(std::uint32_t Top, std::uint32_t Bottom) const;
};

// The bands of an image whose header Image is, of a file of Tiles tiles; Remapped files (a
// JP2 palette or channel definitions, applied once by the library) and tiled ones, whose
// tiles are the bands already, are decoded in one call.
TJ2KBands J2KPlanBands(const opj_image_t& Image, std::int64_t Tiles, bool Remapped);

// The pixels a band holds at most (tests set fewer); returns the previous value.
std::int64_t J2KSetBandPixels(std::int64_t Pixels);
