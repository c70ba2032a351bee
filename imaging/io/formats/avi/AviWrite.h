#pragma once
// Writing AVI files: one video stream of whole frames, either uncompressed 24-bit rows
// (bottom-up, each padded to 4 bytes) or one JPEG image a frame, with the legacy index.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "platform/rtl/objects/Streams.h"

struct TAviWriteFormat {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool MotionJpeg = false;
  // Rate / Scale frames per second; neither may be 0.
  std::uint32_t Rate = 1;
  std::uint32_t Scale = 1;
};

// The stream's Rate and Scale for a delay in milliseconds: whole frames per second up to a
// delay of one second (1 ms at least), beyond that the exact delay over 1000.
void AviRateOfDelay(std::int32_t DelayMs, std::uint32_t& Rate, std::uint32_t& Scale);

class TAviWriter {
 public:
  // Writes the headers at the stream's position; the stream must outlive the writer.
  // False for a size without pixels or a rate or scale of 0.
  bool Begin(TStream& Stream, const TAviWriteFormat& Format);
  // One frame: for uncompressed streams the packed rows, exactly Width x Height pixels.
  // False for data of another length and for a file that would outgrow 2 GiB.
  bool AddFrame(const std::vector<std::uint8_t>& Data);
  // Writes the index and the sizes and frame counts into the headers.
  bool Finish();
  // The bytes of one uncompressed frame's rows.
  static std::int64_t RowBytes(std::int32_t Width);

 private:
  struct TIndexEntry {
    std::uint32_t Offset;
    std::uint32_t Size;
  };
  bool WriteAll(const std::vector<std::uint8_t>& Bytes);

  TStream* stream_ = nullptr;
  TAviWriteFormat format_;
  std::int32_t start_ = 0;
  std::int32_t moviList_ = 0;  // where the movie list's "movi" type stands
  std::uint32_t largest_ = 0;
  std::vector<TIndexEntry> index_;
};

// The packed rows of an rk24RGB raster as an uncompressed frame, bottom row first.
std::vector<std::uint8_t> AviUncompressedFrame(TRKBitmap& Frame);
