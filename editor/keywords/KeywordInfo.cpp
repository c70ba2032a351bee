/*
 * Rejects a key too long to record: 32767 bytes pass, 32768 throw EConvertError.
 */
#include "editor/keywords/KeywordInfo.h"

#include <string>

#include "platform/rtl/core/SysUtils.h"

void CheckKeyLength(std::string_view key) {
  if (key.size() > static_cast<std::size_t>(kMaxKeyLength)) {
    throw EConvertError("'" + std::to_string(key.size()) + "' is not a valid key length");
  }
}
