#pragma once
// The INI-style line form of the key lists: "key=number,number,...,", each number up to the
// next comma or the line's end.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TIniKeyLine {
 public:
  // Nothing for a line without "=".
  static std::optional<TIniKeyLine> Parse(std::string_view line);

  const std::string& Key() const { return key_; }
  // The next number; raises EConvertError when it is missing or malformed.
  std::int32_t Next();
  // Whether another number follows (the trailing comma of a saved line ends the numbers).
  bool HasMore() const { return pos_ < numbers_.size(); }

 private:
  std::string key_;
  std::string numbers_;
  std::size_t pos_ = 0;
};

// Appends "n," to a line being saved.
void AppendIniNumber(std::string& line, std::int64_t n);
