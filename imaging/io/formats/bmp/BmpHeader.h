#pragma once
// The info header that bitmaps and icon images share, as read from and written to files
// (little-endian, laid out field by field so that no struct packing is assumed).

#include <cstdint>

constexpr std::int32_t kFileHeaderSize = 14;
constexpr std::int32_t kCoreHeaderSize = 12;
constexpr std::int32_t kInfoHeaderSize = 40;
constexpr std::int32_t kOs2V2HeaderSize = 64;
// Headers from this size on hold the red, green and blue masks at kHeaderMasksOffset.
constexpr std::int32_t kHeaderWithMasksSize = 52;
constexpr std::int32_t kHeaderMasksOffset = 40;
constexpr std::uint16_t kBitmapSignature = 0x4D42;  // "BM"

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

struct TBmpInfoHeader {
  std::uint32_t Size = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = 0;
  std::uint32_t ImageSize = 0;
  std::int32_t XPelsPerMeter = 0;
  std::int32_t YPelsPerMeter = 0;
  std::uint32_t ClrUsed = 0;
  std::uint32_t ClrImportant = 0;
};

// From the first 40 bytes of a Windows header (or a zero-filled shorter one).
TBmpInfoHeader ParseInfoHeader(const std::uint8_t* p);
// The 12-byte OS/2 core header.
TBmpInfoHeader ParseCoreHeader(const std::uint8_t* p);
// 40 bytes; Size tells nothing about the bytes after them.
void FormatInfoHeader(const TBmpInfoHeader& h, std::uint8_t* p);
void FormatCoreHeader(const TBmpInfoHeader& h, std::uint8_t* p);

// Bytes of a stored row: rows are padded to whole 32-bit words.
inline std::int64_t StoredRowLength(std::int64_t Width, std::int64_t Bits) { return (Width * Bits + 31) / 32 * 4; }
