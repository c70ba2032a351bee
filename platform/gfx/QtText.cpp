#include "platform/gfx/QtText.h"

QString ToQString(std::string_view ansi) {
  const std::u16string utf16 = AnsiToUtf16(ansi);
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

AnsiString FromQString(const QString& text) {
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}
