#pragma once
// From the samples of decoded rows to the raster's pixels.

#include <cstdint>
#include <vector>

#include "imaging/io/formats/tiff/TIFFPage.h"

// Undoes horizontal differencing in a row of Count pixels of SamplesInRow
// samples each, for 8- and 16-bit samples (16-bit in the file's byte order).
void TIFFUndoPredictor(std::uint8_t* Row, std::int32_t Count, std::int32_t SamplesInRow, const TTIFFVars& v);

// Spreads the packed samples of one row of Count pixels of one plane into Samples, which
// holds all SamplesPerPixel samples of each pixel: the plane's samples go to positions
// FirstSample onwards. Samples of 16 bits follow the file's byte order, others are packed
// most significant bit first.
void TIFFUnpackSamples(const std::uint8_t* Row, std::int32_t Count, std::int32_t SamplesInRow, std::int32_t FirstSample,
                       const TTIFFVars& v, std::uint16_t* Samples);

// Writes Count pixels of samples into an rk24RGB row from pixel X on, and their alpha into
// MaskRow (from X on) when v.FillAlpha; combinations the reader does not know leave the row.
void TIFFConvertPixels(const std::uint16_t* Samples, std::int32_t Count, const TTIFFVars& v, std::uint8_t* Row,
                       std::int32_t X, std::uint8_t* MaskRow);

// The same for a row of 8-bit RGB or grey samples of all planes at once, straight from its
// bytes; false (nothing written) for other layouts, which go through TIFFUnpackSamples.
bool TIFFConvertBytes(const std::uint8_t* Row, std::int32_t Count, const TTIFFVars& v, std::uint8_t* Dest,
                      std::int32_t X, std::uint8_t* MaskRow);

// Copies Count bits of a decoded bilevel row into an rk1g row from pixel X on, inverted
// where the page's sense of 0 is not the raster's black.
void TIFFCopyBilevel(const std::uint8_t* Bits, std::int32_t Count, const TTIFFVars& v, std::uint8_t* Row,
                     std::int32_t X);
