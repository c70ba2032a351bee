#pragma once
// A tile of a tiled code stream made a code stream of its own: the main header with its
// size segment describing that tile alone, and the tile's parts. Packet headers packed in
// the main header go to the headers of the tile-parts they belong to. The library decodes a
// single-tile picture in bands, keeping its data between them, but takes a second area of
// a tiled one from none; a large tile made single is decoded in bands like a large picture.
// The samples are the same: a tile's code-blocks and precincts lie on the reference grid,
// not on the tile.

#include <cstdint>
#include <vector>

#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

struct TJ2KTileParts {
  // Where the code stream starts in the stream, and where its main header ends.
  std::int64_t Start = 0, MainEnd = 0;
  struct TRange {
    std::int64_t At, Bytes;
  };
  struct TPart {
    std::uint32_t Tile;
    std::int64_t At, Bytes;
    // Where the part's packet headers lie among the main header's packed ones.
    std::vector<TRange> Headers;
  };
  std::vector<TPart> Parts;
};

// Finds the tile-parts of the code stream at Start and their share of the packed packet
// headers; the position is restored. False when the tile-parts cannot be walked to the end,
// or the packed headers do not share among them as the library reads them.
bool J2KFindTileParts(TStream& Stream, std::int64_t Start, TJ2KTileParts& Parts);

// The code stream of tile Tile alone, its bytes read a block at a time with a look at the
// stop; false at a stop or when the stream holds less than its headers said.
bool J2KTileStream(TStream& Stream, const TJ2KTileParts& Parts, std::uint32_t Tile, const TProgressRec& Progress,
                   std::vector<std::uint8_t>& Out);
