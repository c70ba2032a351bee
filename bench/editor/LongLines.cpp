/*
 * Times one call of work by the steady clock, in milliseconds with fractions.
 */
#include "bench/editor/LongLines.h"

#include <chrono>

double ElapsedMs(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
