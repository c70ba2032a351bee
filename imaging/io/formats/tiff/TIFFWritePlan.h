#pragma once
// What the TIFF writer puts on the page: the work image, its sample layout, photometric
// interpretation and compression, chosen from the parameter record and the image.

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"

// How the samples of a pixel are produced.
enum class TTIFFColourClass { Grey, Palette, RGB, CMYK, YCbCr, CIELab };

struct TTIFFWritePlan {
  // The image written: the caller's bitmap or Owned, a converted copy.
  TRKBitmap* Work = nullptr;
  std::unique_ptr<TRKBitmap> Owned;
  TTIFFColourClass Colour = TTIFFColourClass::RGB;
  std::int32_t BitsPerSample = 8;
  std::int32_t SamplesPerPixel = 3;
  std::uint16_t Photometric = 2;
  std::uint16_t Compression = 1;
  std::int32_t T4Options = 0;
  bool Predictor = false;
  TTIFFLZWCompFunc LZWCompress = nullptr;
  // Grey and palette pages: the indexes come from the quantiser, the palette is its map.
  std::unique_ptr<TRKQuantizer> Quantizer;
  std::array<TRGB, 256> Palette{};

  bool OneBit() const { return Work->PixelFormat == rk1g; }
};

// Chooses what to write and stores the corrected BitsPerSample, SamplesPerPixel,
// TIFF_Photometric and TIFF_Compression back into IOParams. Bitmap is never changed.
void TIFFPlanWrite(TRKBitmap& Bitmap, TIOParamsVals& IOParams, TTIFFWritePlan& Plan);
