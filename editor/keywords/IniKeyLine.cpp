/*
 * Splits a line at its first "=", then reads the numbers one by one, moving a position past each
 * comma.
 */
#include "editor/keywords/IniKeyLine.h"

#include "platform/rtl/core/SysUtils.h"

std::optional<TIniKeyLine> TIniKeyLine::Parse(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  TIniKeyLine parsed;
  parsed.key_ = std::string(line.substr(0, eq));
  parsed.numbers_ = std::string(line.substr(eq + 1));
  return parsed;
}

std::int32_t TIniKeyLine::Next() {
  std::size_t comma = numbers_.find(',', pos_);
  if (comma == std::string::npos) comma = numbers_.size();
  // After the last number pos_ can exceed the size; clamping then yields an empty field, which
  // StrToInt rejects.
  const std::string field = numbers_.substr(std::min(pos_, numbers_.size()), comma - std::min(pos_, numbers_.size()));
  pos_ = comma + 1;
  return StrToInt(field);
}

void AppendIniNumber(std::string& line, std::int64_t n) {
  line += std::to_string(n);
  line += ',';
}
