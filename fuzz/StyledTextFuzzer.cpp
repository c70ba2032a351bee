// The memo's styled-text string on any bytes: it is refused, or its offsets rise within
// its text, and written again it reads back to the same records and text.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "editor/control/StyledText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<TStyledText> styled = ReadStyledText(bytes);
  if (!styled) return 0;
  FuzzCheck(!styled->records.empty(), "at least one record");
  std::int32_t previous = 0;
  for (const auto& [rec, offset] : styled->records) {
    FuzzCheck(offset >= previous && offset <= static_cast<std::int32_t>(styled->text.size()), "offsets rise in the text");
    previous = offset;
  }
  const std::string written = WriteStyledText(*styled);
  FuzzCheck(written == bytes.substr(0, written.size()), "the records and text write back as they were read");
  return 0;
}
