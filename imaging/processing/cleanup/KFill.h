#pragma once
// The kFill salt-and-pepper filter on 1-bit rasters (bit set is white): in alternating
// passes, a square window whose core is of one colour has its core filled with the other
// colour when the ring around the core is mostly of that colour and, with the
// connectivity check, touches the core as one group.

#include <cstdint>

class TRKBitmap;

// Window sizes from 3 to K are tried (larger cores first). The first pass fills white
// cores with black; passes alternate while something is filled, MaxPasses at most. The
// raster's one-pixel frame never changes. Nothing happens to a raster that is not rk1g, for
// MaxPasses below 1, or for K outside kMinKFillWindow .. kMaxKFillWindow (the ring tables
// grow as 2^(4(K - 1))).
inline constexpr std::int32_t kMinKFillWindow = 3;
inline constexpr std::int32_t kMaxKFillWindow = 5;
void _kf_kfill(TRKBitmap* Bitmap, bool ConnectivityCheck, bool StrictBlackFill, std::int32_t MaxPasses,
               std::int32_t K, bool Invert);
