#pragma once
// The single strip of a page the writer makes: rows coded by the plan's compression.

#include "imaging/io/formats/tiff/TIFFWritePlan.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Writes the strip at the stream's position, reporting progress before each row and
// stopping after a row when the Aborting flag (Aborting, the record's or a local one) is set.
void TIFFWriteStrip(TStream& Stream, TTIFFWritePlan& Plan, std::int32_t JpegQuality, TProgressRec& Progress,
                    bool& Aborting);
