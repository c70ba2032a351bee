#pragma once
// Power, floor, colour counts and tolerant number parsing in the library's precision
// (long double is the x87 extended type).

#include <cmath>
#include <cstdint>
#include <string_view>

constexpr double kCentimetresPerInch = 2.54;

// Rounded half to even or cut toward zero, to an int32. The long double forms keep extended
// precision for products that need it (the views' zoom); the double forms spare the x87 unit
// in per-pixel loops.
inline std::int32_t RoundL(long double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }
inline std::int32_t TruncL(long double v) { return static_cast<std::int32_t>(v); }
inline std::int32_t RoundD(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }
inline std::int32_t TruncD(double v) { return static_cast<std::int32_t>(v); }

// The quotient rounded up, for a positive divisor and a dividend of at least 1 - b.
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

long double RKPower(long double Base, long double Exponent);
// The truncated value, one less when the fraction is negative; saturates at the int32 range.
std::int32_t RKFloor(long double x);
// (2^BitsPerSample)^SamplesPerPixel as a wrapping int32; 1 when SamplesPerPixel <= 0.
std::int32_t _GetNumCol(std::int32_t BitsPerSample, std::int32_t SamplesPerPixel);
// Text as a float with either decimal separator: when the text does not convert, its first
// "," is taken as the decimal point; Default when that fails too.
long double RKStrToFloatDef(std::string_view Text, long double Default);
