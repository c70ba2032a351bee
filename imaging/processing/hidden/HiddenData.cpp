/*
 * Stores a byte block in the parity of a raster's pixel bytes and reads it back. Writing and
 * reading walk the raster through the same cursor, eight steps for a byte, so both meet the bits
 * in the same order. The header has to pass through the cursor first, because the data starts
 * wherever the header left it.
 */
#include "imaging/processing/hidden/HiddenData.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kBitsPerByte = 8;

// Walks the carrier bytes in order, one row mapped at a time.
class CarrierCursor {
 public:
  // The limit is three bytes a pixel, so padding at the end of a scan line never carries data.
  explicit CarrierCursor(TRKBitmap& Bitmap) : bitmap_(Bitmap), rowBytes_(3 * static_cast<std::int64_t>(Bitmap.Width)) {}

  // Null at the carrier's end.
  std::uint8_t* Next() {
    // The null row makes the first call map row 0 without advancing; later calls move on once the
    // row is used up.
    while (column_ >= rowBytes_ || !row_) {
      if (row_) ++y_;
      if (y_ >= bitmap_.Height || rowBytes_ == 0) return nullptr;
      row_ = bitmap_.GetScanLine(y_);
      column_ = 0;
      if (!row_) return nullptr;
    }
    return row_ + column_++;
  }

 private:
  TRKBitmap& bitmap_;
  std::int64_t rowBytes_;
  std::int32_t y_ = 0;
  std::int64_t column_ = 0;
  std::uint8_t* row_ = nullptr;
};

// Each carrier byte moves by at most 1 and never wraps.
void WriteBit(std::uint8_t& c, bool Bit) {
  const bool odd = (c & 1) != 0;
  if (Bit == odd) return;
  // Clearing the low bit turns 7 into 8, but 255 into 254, since adding 1 would wrap to 0.
  c = Bit ? c + 1 : (c == 255 ? 254 : c + 1);
}

// False when the carrier ended first.
bool PutCarrierByte(CarrierCursor& Carrier, std::uint8_t Value) {
  for (int i = 0; i < kBitsPerByte; ++i) {
    std::uint8_t* c = Carrier.Next();
    if (!c) return false;
    WriteBit(*c, ((Value >> i) & 1) != 0);
  }
  return true;
}

// On false, Value keeps the bits gathered so far.
bool GetCarrierByte(CarrierCursor& Carrier, std::uint8_t& Value) {
  Value = 0;
  for (int i = 0; i < kBitsPerByte; ++i) {
    const std::uint8_t* c = Carrier.Next();
    if (!c) return false;
    Value |= static_cast<std::uint8_t>((*c & 1) << i);
  }
  return true;
}

}  // namespace

std::int64_t _HiddenDataSpace(TRKBitmap& Bitmap) {
  if (Bitmap.PixelFormat != rk24RGB) return 0;
  // 100 pixels give 300 carrier bytes, room for 37 whole bytes, of which 29 are left for data.
  return static_cast<std::int64_t>(Bitmap.Width) * Bitmap.Height * 3 / kBitsPerByte - kHiddenHeaderBytes;
}

std::int32_t _WriteHiddenData(TRKBitmap& Bitmap, const std::uint8_t* Data, std::int32_t Length) {
  // A null Data is accepted with Length 0, which writes the header alone.
  if (Bitmap.PixelFormat != rk24RGB || Length < 0 || (Length > 0 && !Data)) return 0;
  const auto length = static_cast<std::uint32_t>(Length);
  const std::array<std::uint8_t, kHiddenHeaderBytes> header{
      0, 0, 0, 0, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  CarrierCursor carrier(Bitmap);
  for (const std::uint8_t b : header) {
    if (!PutCarrierByte(carrier, b)) return 0;
  }
  std::int32_t stored = 0;
  while (stored < Length && PutCarrierByte(carrier, Data[stored])) ++stored;
  return stored;
}

std::int32_t _ReadHiddenData(TRKBitmap& Bitmap, std::uint8_t* Buffer, std::int32_t Size) {
  if (Bitmap.PixelFormat != rk24RGB) return 0;
  CarrierCursor carrier(Bitmap);
  std::array<std::uint8_t, kHiddenHeaderBytes> header{};
  for (std::uint8_t& b : header) {
    if (!GetCarrierByte(carrier, b)) break;
  }
  const auto claimed = static_cast<std::int32_t>(static_cast<std::uint32_t>(header[4]) | (header[5] << 8) |
                                                 (header[6] << 16) | (static_cast<std::uint32_t>(header[7]) << 24));
  // If the carrier ended inside the header, the space is 0 here, so the incomplete length can't
  // lead to any copying.
  const std::int64_t space = std::max<std::int64_t>(_HiddenDataSpace(Bitmap), 0);
  const auto length = static_cast<std::int32_t>(std::min<std::int64_t>(claimed, space));
  std::int32_t read = 0;
  std::uint8_t value = 0;
  while (Buffer && read < std::min(length, Size) && GetCarrierByte(carrier, value)) Buffer[read++] = value;
  // This may exceed the bytes copied: a length of 50 with Size 20 copies 20 and returns 50. A null
  // Buffer copies nothing and still gets the length.
  return length;
}
