/*
 * Stores bytes or text in an rk24RGB raster and reads them back. The text methods only convert and
 * leave the storing and reading to the byte methods.
 */
#include <algorithm>
#include <limits>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/hidden/HiddenData.h"

std::int32_t TRastekProc::WriteHiddenData(const std::uint8_t* Data, std::int32_t Length) {
  if (!PrepareOperation({rk24RGB})) return 0;
  if (AutoUndo) SaveUndoCaptioned("WriteHiddenData", rkuImage);
  const std::int32_t stored = _WriteHiddenData(*raster_, Data, Length);
  Update();
  return stored;
}

std::int32_t TRastekProc::WriteHiddenText(const std::string& Text) {
  // Capped at 2147483647 before the cast, because a longer size would not fit a signed 32-bit
  // length.
  const auto length = static_cast<std::int32_t>(
      std::min<std::size_t>(Text.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
  return WriteHiddenData(reinterpret_cast<const std::uint8_t*>(Text.data()), length);
}

std::int32_t TRastekProc::GetHiddenDataSpace() {
  if (!PrepareOperation({rk24RGB})) return 0;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(_HiddenDataSpace(*raster_), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TRastekProc::ReadHiddenData(std::uint8_t* Buffer, std::int32_t Size) {
  if (!PrepareOperation({rk24RGB})) return 0;
  return _ReadHiddenData(*raster_, Buffer, Size);
}

std::string TRastekProc::ReadHiddenText() {
  // Asks for the length first, without a buffer; the second call fills a string of that size. A
  // length of zero or less gives an empty string.
  const std::int32_t length = ReadHiddenData(nullptr, 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ReadHiddenData(reinterpret_cast<std::uint8_t*>(text.data()), length);
  return text;
}
