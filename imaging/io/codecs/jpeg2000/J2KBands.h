#pragma once
// A large picture is decoded in bands of rows, one library call each, so that a stop is
// seen between them. Of a single tile, the library keeps the tile's data and decodes only
// the code-blocks a band needs; a tiled file's bands are whole rows of tiles, each decoded
// by a codec of its own, since the library takes a second area of such a file from none.

#include <openjpeg.h>

#include <cstdint>
#include <vector>

#include "imaging/io/codecs/jpeg2000/J2KSetUp.h"

struct TJ2KBands {
  // Rows of the reference grid a call decodes; 0 when the picture is decoded in one call.
  std::int64_t Rows = 0;
  // Bands end Offset rows before multiples of Rows on the grid.
  std::int64_t Offset = 0;
  // Each band is decoded by a codec of its own (of a single tile: its packet headers are
  // packed).
  bool Fresh = false;
  // The bands are single rows of tiles too large to decode in one call each, or whose packet
  // headers the main header holds: each tile is best made a code stream of its own and
  // decoded in bands.
  bool ByTile = false;

  // The end (on the reference grid, exclusive) of the band that starts at Top.
  std::uint32_t EndOf(std::uint32_t Top, std::uint32_t Bottom) const;
};

// The bands of an image whose header Image is and whose picture is made of the components
// Used. SetUp is what was read of the file's headers (null: nothing); files whose channels
// the library maps (LibraryMaps: it does so once) are decoded in one call.
TJ2KBands J2KPlanBands(const opj_image_t& Image, const std::vector<OPJ_UINT32>& Used, const TJ2KSetUp* SetUp,
                       bool LibraryMaps);

// Whether one call on Image's whole picture decodes more than a band: the library sets up
// at least a tile's worth, so such a call may take longer than a stop may wait.
bool J2KLargerThanABand(const opj_image_t& Image);

// The pixels a band holds at most (tests set fewer); returns the previous value.
std::int64_t J2KSetBandPixels(std::int64_t Pixels);
