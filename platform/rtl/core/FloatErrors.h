/*
 * Groups arithmetic failures under EMathError, so that one handler can catch them apart from other
 * Exceptions.
 */
#pragma once
// The framework's floating-point exceptions.

#include "platform/rtl/core/SysUtils.h"

class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
