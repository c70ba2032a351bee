/*
 * Joins each pair of halves into one 64-bit value, computes on that and splits the result again.
 */
#include "imaging/model/support/Arith64.h"

namespace {
std::uint64_t JoinHalves(std::uint32_t low, std::uint32_t high) { return (static_cast<std::uint64_t>(high) << 32) | low; }
}  // namespace

bool RKAdd64(std::uint32_t ALow, std::uint32_t AHigh, std::uint32_t BLow, std::uint32_t BHigh,
             std::uint32_t& ResultLow, std::uint32_t& ResultHigh) {
  std::uint64_t a = JoinHalves(ALow, AHigh);
  std::uint64_t sum = a + JoinHalves(BLow, BHigh);
  ResultLow = static_cast<std::uint32_t>(sum);
  ResultHigh = static_cast<std::uint32_t>(sum >> 32);
  // Unsigned addition wraps, so a sum below an operand means a carry: 2^64 - 1 plus 1 gives 0.
  return sum < a;
}

bool RKGreater64(std::uint32_t ALow, std::uint32_t AHigh, std::uint32_t BLow, std::uint32_t BHigh) {
  return JoinHalves(ALow, AHigh) > JoinHalves(BLow, BHigh);
}

void RKMul64(std::uint32_t A, std::uint32_t B, std::uint32_t& Low, std::uint32_t& High) {
  // Without widening A first, the high half of the product would be lost.
  std::uint64_t product = static_cast<std::uint64_t>(A) * B;
  Low = static_cast<std::uint32_t>(product);
  High = static_cast<std::uint32_t>(product >> 32);
}
