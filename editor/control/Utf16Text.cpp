#include "editor/control/Utf16Text.h"

AnsiString Utf16BytesToAnsi(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return Utf16ToAnsi(units);
}

std::string AnsiToUtf16Bytes(std::string_view ansi) {
  const std::u16string units = AnsiToUtf16(ansi);
  std::string bytes(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return bytes;
}

AnsiString DecodeTextFile(std::string_view bytes) {
  if (bytes.size() >= 3) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0xFF && b1 == 0xFE) return Utf16BytesToAnsi(bytes.substr(2), false);
    if (b0 == 0xFE && b1 == 0xFF) return Utf16BytesToAnsi(bytes.substr(2), true);
  }
  return AnsiString(bytes);
}
