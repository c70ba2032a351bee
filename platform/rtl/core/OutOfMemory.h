#pragma once
// The framework's exception for an allocation the system cannot satisfy.

#include "platform/rtl/core/SysUtils.h"

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};
