#pragma once
// The framework's exception class and the number-to-text conversions the settings use.

#include <cstdint>
#include <stdexcept>
#include <string>

// Base of every exception the framework layer raises; Message is the text shown to the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// An index or a count outside the range a container holds.
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// A text that is not the number it should be.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Decimal (or $-prefixed hexadecimal) signed 32-bit integer, leading blanks allowed;
// anything else raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

// Shortest decimal form with at most 15 significant digits, '.' as separator
// (the decimal separator of the C locale, which is the system's on this platform).
std::string FloatToStr(double value);

// An object that is not of the class an operation needs.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};
