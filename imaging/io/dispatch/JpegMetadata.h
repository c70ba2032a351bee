#pragma once
// What a JPEG load and save do with the markers around the image: the IPTC list comes from
// the APP13 marker and goes back into it when the user changed it; the EXIF block of the
// APP1 marker fills the EXIF fields, and gives the resolution when the file's own header
// gave none (1 x 1).

#include "imaging/io/metadata/IOParamsVals.h"

void ReadJpegMetadata(TIOParamsVals& IOParams);
void WriteIPTCIntoMarkers(TIOParamsVals& IOParams);
