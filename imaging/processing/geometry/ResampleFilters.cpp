/*
 * Evaluates the reconstruction kernels as plain functions of a distance and pairs each with its
 * support in one constant table. HasFilterKernel tells whether a filter value falls in the table's
 * range, and FilterKernel turns such a value into an index, relying on that test having passed.
 */
#include "imaging/processing/geometry/ResampleFilters.h"

#include <cmath>
#include <numbers>

namespace {

double TriangleFilter(double x) {
  const double a = std::fabs(x);
  return a < 1 ? 1 - a : 0;
}

double HermiteFilter(double x) {
  const double a = std::fabs(x);
  return a < 1 ? (2 * a - 3) * a * a + 1 : 0;
}

double BellFilter(double x) {
  const double a = std::fabs(x);
  if (a < 0.5) return 0.75 - a * a;
  if (a < 1.5) return 0.5 * (a - 1.5) * (a - 1.5);
  return 0;
}

double SplineFilter(double x) {
  const double a = std::fabs(x);
  if (a < 1) return 0.5 * a * a * a - a * a + 2.0 / 3.0;
  if (a < 2) return (2 - a) * (2 - a) * (2 - a) / 6;
  return 0;
}

// At 0 the quotient would be 0 / 0, a NaN, so the limit 1 is returned directly.
double Sinc(double x) {
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double Lanczos3Filter(double x) { return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0; }

// Both of the family's parameters are 1/3.
double MitchellFilter(double x) {
  const double a = std::fabs(x);
  if (a < 1) return (7 * a * a * a - 12 * a * a + 16.0 / 3.0) / 6;
  if (a < 2) return (-7.0 / 3.0 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3.0) / 6;
  return 0;
}

// The half-open interval (-0.5, 0.5] gives a tie to the lower source index.
double BoxFilter(double x) { return x > -0.5 && x <= 0.5 ? 1 : 0; }

double LinearFilter(double x) {
  if (x >= -1 && x < 0) return x + 1;
  if (x >= 0 && x < 1) return 1 - x;
  return 0;
}

// Entries must keep the enum's order from rfTriangle to rfLinear, because the lookup subtracts
// rfTriangle: rfBell, value 3, reads entry 2.
constexpr TFilterEntry kFilterTable[] = {
    {TriangleFilter, 1}, {HermiteFilter, 1}, {BellFilter, 1.5}, {SplineFilter, 2},
    {Lanczos3Filter, 3}, {MitchellFilter, 2}, {BoxFilter, 1},   {LinearFilter, 1},
};

}  // namespace

bool HasFilterKernel(TResampleFilter Filter) { return Filter >= rfTriangle && Filter <= rfLinear; }

const TFilterEntry& FilterKernel(TResampleFilter Filter) { return kFilterTable[Filter - rfTriangle]; }
