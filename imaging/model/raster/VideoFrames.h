#pragma once
// Uncompressed video frames (packed and planar YUV) decoded into 24-bit rasters.

#include <cstddef>
#include <cstdint>

#include "imaging/model/raster/BaseBitmap.h"
#include "imaging/model/support/RGB.h"
#include "platform/rtl/core/WinTypes.h"

// A four-character code as biCompression holds it: the first character in the low byte.
constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<std::uint8_t>(a)) | static_cast<DWORD>(static_cast<std::uint8_t>(b)) << 8 |
         static_cast<DWORD>(static_cast<std::uint8_t>(c)) << 16 | static_cast<DWORD>(static_cast<std::uint8_t>(d)) << 24;
}

// BT.601 video-range samples to RGB, in extended precision, each channel rounded half to
// even and clamped to 0 .. 255.
TRGB YUV2RGB(std::int32_t Y, std::int32_t U, std::int32_t V);

// Each copier converts one frame of SrcSize bytes (rows without padding, read from the
// start) into the allocated 24-bit raster Dest, whose size is the frame's; destination
// rows are filled from the top when TopDown, from the bottom otherwise. False, with
// nothing written, when Dest is not a 24-bit raster, its width (and for the planar
// formats its height) is not a multiple of the format's group, or the frame is shorter
// than that size needs.
using TVideoCopier = bool (*)(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyIYU1ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyIYU2ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyUYVYToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyYUY2ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyYVYUToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyY41PToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyY211ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyCLJRToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyI420ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyYV12ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);
bool _CopyYVU9ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown);

// A video format that packed DIBs may carry in biCompression.
struct TVideoFormat {
  DWORD Code;
  TVideoCopier Copier;
  // Frames stored with a negative height run top-down (all others with a positive one).
  bool TopDownWhenNegative;
  // Bytes of a Width x Height frame; -1 when the copier refuses that size.
  std::int64_t (*FrameBytes)(std::int32_t Width, std::int32_t Height);
};
// The format of a code, null for a code that is no video format.
const TVideoFormat* FindVideoFormat(DWORD Code);
