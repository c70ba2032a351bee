#pragma once
// The image-resizing operation of the processing component, apart from the component's
// own frame (working raster, undo entry, update).

#include <cstdint>
#include <string>

#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/geometry/ResampleFilters.h"

class TRKBitmap;

// The undo caption of a resize to those arguments, as given.
std::string ResampleCaption(std::int32_t NewWidth, std::int32_t NewHeight);

// Resizes the whole image. A side of 0 keeps the current one, a negative side other than
// -1 is its absolute value, -1 follows the other side so that the aspect ratio holds;
// both negative changes nothing. rfNone stretches to the nearest neighbour in every
// format; a filter makes 1-bit, 8-bit and 16-bit images 24-bit (1-bit ones grey). The
// alpha channel is resampled with the filter (rfNone: the fast linear one).
void ResampleImage(TRKBitmap* Image, std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter FilterType,
                   const TRKProgressEvent& OnProgress, TObject* Sender);
