#pragma once
// The LZW coders of GIF image data and TIFF strips are not part of the library: a host
// installs them in these globals (all nil at start), and every new parameter record takes
// them as its own hooks.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Decodes the frame whose image data starts at the stream's position (the minimum code size
// byte) into Width x Height indexes, rows from the top in display order, undoing the
// interlacing itself; leaves the stream after the image data. A call that does not move
// the stream has failed.
using TGIFLZWDecompFunc = void (*)(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                                   std::uint8_t* Indexes);
// Writes the complete image data of Width x Height indexes (1 to 8 bits per pixel): the
// minimum code size byte, the data sub-blocks and the terminator, rows in interlaced order
// when asked to.
using TGIFLZWCompFunc = void (*)(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                                 const std::uint8_t* Indexes, std::int32_t BitsPerPixel);
// Returns the next decoded row of LineSize bytes of the strip at Data, keeping its place in
// State (nil at the strip's start), or nil on failure; a call with nil and 0 releases State.
using TTIFFLZWDecompFunc = std::uint8_t* (*)(const std::uint8_t* Data, std::int32_t LineSize, void*& State);
// Codes Size bytes of one row into the strip it writes to Stream (State nil before the first
// row); a call with nil and 0 after the last row finishes the strip and releases State.
using TTIFFLZWCompFunc = void (*)(const std::uint8_t* Data, std::int32_t Size, TStream& Stream, void*& State);

// The progress record of the load whose GIF decoder hook runs on this thread, null when none:
// the hook's arguments cannot carry its stop, and decoding a large frame's codes takes
// seconds. A decoder that finds it stopped (GIFLZWStopped) may give up as on damaged data.
inline thread_local const TProgressRec* GIFLZWStop = nullptr;

inline bool GIFLZWStopped() { return GIFLZWStop && ProgressStopped(*GIFLZWStop); }

// Zeroes Count indexes a band at a time, looking at GIFLZWStopped after each: the first touch
// of a large frame's memory alone takes long. False when stopped.
inline bool ZeroGifIndexes(std::uint8_t* Indexes, std::size_t Count) {
  constexpr std::size_t kBandBytes = std::size_t{1} << 20;
  for (std::size_t at = 0; at < Count; at += kBandBytes) {
    std::memset(Indexes + at, 0, std::min(kBandBytes, Count - at));
    if (GIFLZWStopped()) return false;
  }
  return true;
}

// GIFLZWStop for the time of one hook's call, also when the hook raises.
class TGIFLZWStopScope {
 public:
  explicit TGIFLZWStopScope(const TProgressRec& Stop) : previous_(GIFLZWStop) { GIFLZWStop = &Stop; }
  ~TGIFLZWStopScope() { GIFLZWStop = previous_; }
  TGIFLZWStopScope(const TGIFLZWStopScope&) = delete;
  TGIFLZWStopScope& operator=(const TGIFLZWStopScope&) = delete;

 private:
  const TProgressRec* previous_;
};

inline TGIFLZWDecompFunc DefGIF_LZWDECOMPFUNC = nullptr;
inline TGIFLZWCompFunc DefGIF_LZWCOMPFUNC = nullptr;
inline TTIFFLZWDecompFunc DefTIFF_LZWDECOMPFUNC = nullptr;
inline TTIFFLZWCompFunc DefTIFF_LZWCOMPFUNC = nullptr;
