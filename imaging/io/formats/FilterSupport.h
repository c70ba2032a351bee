#pragma once
// Small rules shared by the format filters: resolution units, the failure flag, and how
// large a raster a file's data, or a decoding library's buffers, may ask for.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "imaging/model/support/FreeMemory.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Pixels per metre to dots per inch, rounded half to even; 0 gives the fallback.
inline std::int32_t DpiFromPixelsPerMetre(std::int32_t PixelsPerMetre, std::int32_t Fallback) {
  const auto dpi = static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(PixelsPerMetre) / 100 * 2.54L));
  return dpi == 0 ? Fallback : dpi;
}

inline std::int32_t PixelsPerMetreFromDpi(std::int32_t Dpi) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(Dpi) / 2.54L * 100));
}

// The flag a filter reports failure in: the caller's, or Local when the record has none.
inline bool& AbortFlag(TProgressRec& Progress, bool& Local) { return Progress.Aborting ? *Progress.Aborting : Local; }

// Whether a load must end before its next large step: it failed (Aborting, its AbortFlag), or
// another thread asked it to stop, which reaches Aborting otherwise only at a progress report.
inline bool LoadStopped(const TProgressRec& Progress, const bool& Aborting) {
  return ProgressStopped(Progress) || Aborting;
}

// A reader allocates a raster only when the data left in the stream could plausibly fill
// it: compressed data expand at most about Expansion-fold into the file's own rows
// (DecodedRowBytes each), and the raster may hold those rows wider (RasterRowBytes each: a
// grey or palette row of a few bits becomes 24-bit colour), so the data bound the decoded
// rows, never the raster itself. A truncated file still gets its full raster so that the
// rows it holds are kept. The slack, counted on the raster, lets small files with large
// empty areas (run-length skips) through.
constexpr std::int64_t kRasterSlackBytes = std::int64_t{16} << 20;
constexpr std::int64_t kMaxExpansion = 1100;
// Counted in rows, since byte counts may not fit in 64 bits.
inline bool RasterFitsData(std::int64_t RasterRowBytes, std::int64_t DecodedRowBytes, std::int64_t Rows,
                           std::int64_t DataBytes, std::int64_t Expansion = kMaxExpansion) {
  if (RasterRowBytes < 0 || DecodedRowBytes < 0 || Rows <= 0) return false;
  if (RasterRowBytes == 0 || DecodedRowBytes == 0) return true;
  const std::int64_t rowsInSlack = kRasterSlackBytes / RasterRowBytes;
  const std::int64_t rowsInData = Expansion * std::max<std::int64_t>(DataBytes, 0) / DecodedRowBytes;
  return Rows <= rowsInSlack + rowsInData;
}
// A raster that holds the file's rows as they decode.
inline bool RasterFitsData(std::int64_t RowBytes, std::int64_t Rows, std::int64_t DataBytes) {
  return RasterFitsData(RowBytes, RowBytes, Rows, DataBytes);
}

// What a decoding library may take for the buffers it sizes from a file's header alone,
// which a few bytes can declare as gigabytes: the free physical memory, and never less than
// kMinDecoderMemory, so that ordinary files still read when the system reports little free.
constexpr std::int64_t kMinDecoderMemory = std::int64_t{64} << 20;
inline std::int64_t DecoderMemoryLimit() { return std::max<std::int64_t>(RKGetFreeMemory(), kMinDecoderMemory); }

// Reads all of count bytes, or reports that the stream holds fewer; a count no read can
// take is refused.
inline bool ReadExactly(TStream& s, void* buffer, std::int64_t count) {
  return count >= 0 && count <= INT32_MAX && s.Read(buffer, static_cast<std::int32_t>(count)) == count;
}

// Data that a stop must be able to cut short are read in blocks of this size: small beside a
// band of a large picture's rows, also from a slow network file.
constexpr std::int32_t kStopReadBlockBytes = 64 * 1024;

// Reads up to count bytes a block at a time, looking at the load's stop before each block:
// the count read, short at the stream's end or at a stop (the load's Aborting then set).
inline std::int64_t ReadUnlessStopped(TStream& s, std::uint8_t* buffer, std::int64_t count, const TProgressRec& Progress) {
  std::int64_t done = 0;
  while (done < count && !ProgressStopped(Progress)) {
    const auto block = static_cast<std::int32_t>(std::min<std::int64_t>(count - done, kStopReadBlockBytes));
    const std::int32_t got = std::max(s.Read(buffer + done, block), 0);
    done += got;
    if (got < block) break;
  }
  return done;
}

// The most colours a palette of these formats holds.
constexpr std::int32_t kMaxPalette = 256;

inline std::uint16_t LeWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t LeDword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint16_t BeWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t BeDword(const std::uint8_t* p) { return static_cast<std::uint32_t>(BeWord(p)) << 16 | BeWord(p + 2); }

inline void PutLeWord(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLeDword(std::uint8_t* p, std::uint32_t v) {
  PutLeWord(p, v);
  PutLeWord(p + 2, v >> 16);
}
