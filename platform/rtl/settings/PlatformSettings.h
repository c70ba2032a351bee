#pragma once
// The platform layer's settings from the environment (the PLATFORM_* variables and the few
// system ones it honours), read in one place with one grammar for fault injection, and one
// way of saying that a value is malformed.
//
// Fault lists, of PLATFORM_WAVEOUT_FAULTS and PLATFORM_SERIAL_FAIL: comma-separated entries
//   name[=code][@n]
// where `code` is the decimal error (not 0) a faulty call returns and `n` (from 1) picks the
// one call that fails. Which names exist, and whether each takes a code and a call, is the device's
// own table; an entry outside it makes the whole list malformed.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/core/WinTypes.h"

namespace settings {

// The value of an environment variable; empty when it is unset or empty.
std::string Setting(const char* name);

// Writes `NAME="value" is not <what>; <consequence>` to stderr, once in the process for a name
// and value: settings are read at every use (each keying may open the serial port anew), and
// the same complaint would repeat.
void ReportBadSetting(const char* name, std::string_view value, std::string_view what, std::string_view consequence);

// A decimal number of at most six digits, no sign or spaces.
std::optional<DWORD> ParseSmallNumber(std::string_view text);

enum class FaultPart { None, Optional, Required };

struct FaultKind {
  std::string_view name;
  FaultPart code;
  FaultPart call;
};

struct Fault {
  std::string_view name;  // as in the kind's table
  std::optional<DWORD> code;
  std::optional<DWORD> call;  // from 1
};

// The entries of a fault list (empty for an empty text); nothing when it is malformed.
std::optional<std::vector<Fault>> ParseFaults(std::string_view text, std::span<const FaultKind> kinds);

}  // namespace settings
