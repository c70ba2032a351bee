#pragma once
// Undo captions: the operation's name, then a blank and its numeric parameters separated
// by ",", integers in decimal and fractions in the framework's float-to-text form.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/rtl/core/SysUtils.h"

class TCaptionNumber {
 public:
  TCaptionNumber(std::int32_t Value) : text_(std::to_string(Value)) {}  // NOLINT(google-explicit-constructor)
  TCaptionNumber(double Value) : text_(FloatToStr(Value)) {}            // NOLINT(google-explicit-constructor)
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

inline std::string OperationCaption(const std::string& Name, std::initializer_list<TCaptionNumber> Params) {
  std::string caption = Name;
  const char* separator = " ";
  for (const TCaptionNumber& p : Params) {
    caption += separator;
    caption += p.Text();
    separator = ",";
  }
  return caption;
}
