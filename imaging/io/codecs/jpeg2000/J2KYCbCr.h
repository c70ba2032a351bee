#pragma once
// YCbCr to RGB in whole numbers: the offsets each chroma sample (0 to 255, centred on 128)
// adds to the luma for each colour.

#include <array>
#include <cstdint>

struct TJ2KYCbCrTables {
  std::array<std::int32_t, 256> CrToR, CbToB, CrToG, CbToG;
};

// Built once, read-only afterwards.
const TJ2KYCbCrTables& J2KYCbCrTables();
