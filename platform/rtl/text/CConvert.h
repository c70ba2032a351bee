#pragma once
// The C library's "%d" and "%lf" scan conversions, independent of the process locale.
// Both skip leading white space and ignore whatever follows the number; both return false
// (and leave `value` untouched) when the text does not begin with a number.

#include <string_view>

// "%d": optional sign and decimal digits; digits beyond the 32-bit range wrap modulo 2^32.
bool ScanInt(std::string_view text, int& value);

// "%lf": decimal or hexadecimal floating-point text, "inf" and "nan" included, '.' as separator.
bool ScanDouble(std::string_view text, double& value);
