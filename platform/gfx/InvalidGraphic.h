#pragma once
// The framework's error for a picture that cannot be made or understood.

#include "platform/rtl/core/SysUtils.h"

class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};
