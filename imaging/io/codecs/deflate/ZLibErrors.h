#pragma once
// The errors of the deflate utilities. Every zlib call is checked: a negative result raises
// the compressing or decompressing side's error, whose message is zlib's word for the code.

#include <cstdint>

#include "platform/rtl/core/SysUtils.h"

class EZLibError : public Exception {
 public:
  using Exception::Exception;
};
class EZCompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};
class EZDecompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};

// What a stream class says of a call it does not support.
inline constexpr const char* kInvalidZStreamOperation = "Invalid ZStream operation!";

// zlib's word for a result code; empty for codes without one.
const char* ZLibErrorText(int Code);

// The code itself when it is not negative.
int CCheck(int Code);
int DCheck(int Code);
