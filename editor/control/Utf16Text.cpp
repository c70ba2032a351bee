/*
 * Converts between the memo's 8-bit text and byte strings of 16-bit units, going through a
 * u16string so that byte order and code page are handled apart. DecodeTextFile asks TextFileMarkOf
 * for the mark first; unmarked bytes skip the conversion and the code page altogether.
 */
#include "editor/control/Utf16Text.h"

#include "platform/rtl/text/WinCodePages.h"

AnsiString Utf16BytesToAnsi(std::string_view bytes, int codePage, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Without the unsigned casts a byte from 0x80 up could sign-extend and spoil the other half of
    // the unit.
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return Utf16ToCodePage(codePage, units);
}

std::string AnsiToUtf16Bytes(std::string_view ansi, int codePage, bool bigEndian) {
  const std::u16string units = CodePageToUtf16(codePage, ansi);
  std::string bytes(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto low = static_cast<char>(units[i] & 0xFF);
    const auto high = static_cast<char>(units[i] >> 8);
    bytes[2 * i] = bigEndian ? high : low;
    bytes[2 * i + 1] = bigEndian ? low : high;
  }
  return bytes;
}

// Only the first two bytes of head are looked at, while size counts the whole file: FF FE alone
// has size 2 and yields None.
TTextFileMark TextFileMarkOf(std::string_view head, std::int64_t size) {
  if (size < 3 || head.size() < kUtf16MarkBytes) return TTextFileMark::None;
  const auto b0 = static_cast<unsigned char>(head[0]);
  const auto b1 = static_cast<unsigned char>(head[1]);
  if (b0 == 0xFF && b1 == 0xFE) return TTextFileMark::Utf16Little;
  if (b0 == 0xFE && b1 == 0xFF) return TTextFileMark::Utf16Big;
  return TTextFileMark::None;
}

TDecodedTextFile DecodeTextFile(std::string_view bytes, int codePage) {
  const TTextFileMark mark = TextFileMarkOf(bytes, static_cast<std::int64_t>(bytes.size()));
  if (mark == TTextFileMark::None) return {AnsiString(bytes), mark};
  return {Utf16BytesToAnsi(bytes.substr(kUtf16MarkBytes), codePage, mark == TTextFileMark::Utf16Big), mark};
}
