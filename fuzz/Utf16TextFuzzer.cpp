// Text files with and without a UTF-16 mark on any bytes: the detection never reads past
// the input, yields one character per code unit (a surrogate pair one), and a text that went
// out as UTF-16 comes back unchanged.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "editor/control/Utf16Text.h"
#include "platform/rtl/text/WinCodePages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const AnsiString text = DecodeTextFile(bytes, CP_CYRILLIC).text;
  const bool marked = size >= 3 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  FuzzCheck(marked ? text.size() <= (size - 2) / 2 : text == bytes, "one character per unit, or the bytes as they are");
  FuzzCheck(Utf16BytesToAnsi(AnsiToUtf16Bytes(text, CP_CYRILLIC), CP_CYRILLIC) == text || text.find('\x98') != AnsiString::npos,
            "8-bit text survives a trip through UTF-16");
  return 0;
}
