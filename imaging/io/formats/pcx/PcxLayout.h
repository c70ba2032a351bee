#pragma once
// The 128-byte PCX header and the run-length coding of its plane lines.

#include <cstdint>
#include <vector>

#include "imaging/model/support/RGB.h"
#include "platform/rtl/objects/Streams.h"

constexpr std::int32_t kPcxHeaderSize = 128;
constexpr std::uint8_t kPcxManufacturer = 10;
constexpr std::int32_t kPcxPaletteBytes = 768;
constexpr std::uint8_t kPcxPaletteMark = 12;

struct TPcxHeader {
  std::uint8_t Manufacturer = kPcxManufacturer;
  std::uint8_t Version = 5;
  std::uint8_t Encoding = 1;
  std::uint8_t BitsPerPixel = 8;
  std::int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::uint16_t HRes = 0, VRes = 0;
  TRGB Palette[16] = {};
  std::uint8_t Planes = 1;
  std::uint16_t BytesPerLine = 0;
  std::uint16_t PaletteInfo = 1;
};

TPcxHeader ParsePcxHeader(const std::uint8_t* b);
void FormatPcxHeader(const TPcxHeader& h, std::uint8_t* b);

// Decodes plane lines one after the other from the next Size bytes of a stream, run-length
// coded or not. A run may go on into the next line; the decoder never reads past its data
// nor writes past its line. It reads the stream a block at a time as the lines need it, so
// that a picture's data are never read in one step that a stop could not end.
class TPcxRunDecoder {
 public:
  TPcxRunDecoder(TStream& stream, std::int64_t size, bool coded) : stream_(stream), left_(size), coded_(coded) {}
  // Fills Count bytes; false when the data end first (the rest of the line is left as it is).
  bool Line(std::uint8_t* out, std::int32_t count);

 private:
  // Whether a byte is at hand, reading the next block when the last is used up.
  bool Available();

  TStream& stream_;
  std::int64_t left_;
  bool coded_;
  std::vector<std::uint8_t> block_;
  std::size_t at_ = 0;
  std::int32_t carried_ = 0;
  std::uint8_t carriedByte_ = 0;
};

// Codes Count bytes taken Step bytes apart from Src, and a final 0 when Count is odd, so
// that the line decodes to its even length.
void EncodePcxLine(const std::uint8_t* Src, std::int32_t Count, std::int32_t Step, std::vector<std::uint8_t>& Out);
