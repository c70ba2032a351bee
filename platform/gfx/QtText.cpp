/*
 * Converts 8-bit text to and from QString by way of UTF-16, with separate routines for
 * Windows-1251.
 */
#include "platform/gfx/QtText.h"

QString ToQString(std::string_view bytes, int codePage) {
  const std::u16string utf16 = codePage == CP_CYRILLIC ? AnsiToUtf16(bytes) : CodePageToUtf16(codePage, bytes);
  // Passing the length keeps embedded null characters.
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

std::string FromQString(const QString& text, int codePage) {
  // Borrows text's buffer without copying.
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size()));
  return codePage == CP_CYRILLIC ? Utf16ToAnsi(utf16) : Utf16ToCodePage(codePage, utf16);
}
