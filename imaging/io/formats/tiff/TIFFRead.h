#pragma once
// Reading one page of a TIFF file into a raster, with its parameters, its alpha channel
// and the count of pages.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Reads the page IOParams->TIFF_ImageIndex of the TIFF at the stream's position into Bitmap
// (rk1g for bilevel pages, else rk24RGB) and fills IOParams. PageCount receives the number
// of pages. Without IOParams no page is chosen and only the pages are counted. With
// ParamsOnly the raster is left alone. An alpha channel is delivered in AlphaChannel (a
// mask the reader creates then belongs to the caller) unless NoAlpha. RelativeOffsets: the
// file's offsets count from the stream's position at the call, else from 0. Failure and
// truncation set the Aborting flag of Progress; rows decoded until then stay. A page at or
// beyond the place where the chain of pages leaves the file fails; the pages before it read.
void TIFFReadStream(TRKBitmap* Bitmap, TStream& Stream, std::int32_t& PageCount, TIOParamsVals* IOParams,
                    TProgressRec& Progress, bool ParamsOnly, TRKMask*& AlphaChannel, bool RelativeOffsets,
                    bool NoAlpha);

// The number of pages of the TIFF at the stream's position.
std::int32_t _EnumTIFFImStream(TStream& Stream);
// Whether the chain of pages of the TIFF at the stream's position (offsets counting from
// there) ends as the file says, rather than at a page that lies outside the stream.
bool TIFFPageChainWhole(TStream& Stream);
// The number of pages of a TIFF file; raises the file stream's error when it cannot be opened.
std::int32_t EnumTIFFIm(const AnsiString& FileName);
