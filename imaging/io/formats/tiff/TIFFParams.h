#pragma once
// The page's tags into the decoding state and into the parameter record.

#include "imaging/io/formats/tiff/TIFFPage.h"
#include "imaging/io/formats/tiff/TIFFTags.h"
#include "imaging/io/metadata/IOParamsVals.h"

// False when the page is refused: BitsPerSample values that differ.
bool TIFFReadPageVars(const TTIFFEnv& env, TTIFFVars& v);
// Common, TIFF and EXIF fields, IPTC and palette. Exif is the EXIF sub-directory, or null.
void TIFFFillParams(const TTIFFEnv& env, const TTIFFEnv* Exif, const TTIFFVars& v, std::int32_t PageCount,
                    TIOParamsVals& IOParams);
