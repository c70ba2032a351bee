#pragma once
// Decoding the strips or tiles of a page into its raster.

#include "imaging/io/formats/tiff/TIFFPage.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Whether the page's offsets name every strip or tile it has (in every plane). A page
// without offsets has no pixels to decode: loaded, it would pass for a black picture.
bool TIFFBlocksNamed(const TTIFFVars& v);

// Bitmap is allocated at the page's size (rk1g for bilevel pages, else rk24RGB); Mask, when
// given, at the same size with 8 bits; the blocks are named (TIFFBlocksNamed). Missing or
// short data, a block whose byte count runs past the stream's end (the file was cut inside
// it), an unknown compression, a JPEG block whose frame is larger than the block and a row
// that cannot be decoded set the Aborting flag; rows decoded before stay. The warnings of JPEG
// blocks are added to IOParams'.
void TIFFDecodeBlocks(const TTIFFVars& v, TStream& Stream, TRKBitmap& Bitmap, TRKMask* Mask, TProgressRec& Progress,
                      TIOParamsVals& IOParams);
