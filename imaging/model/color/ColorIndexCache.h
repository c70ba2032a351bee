#pragma once
// A memory of palette indices by 24-bit colour, for a nearest-colour search whose answer
// depends on the colour alone: a photograph repeats its colours many times over, so most
// of its pixels find their answer here instead of searching again.
//
// It is direct-mapped and bounded: a colour has one slot, and a later colour of the same
// slot takes it over. Several threads may look up and fill it at once: a slot is one
// 64-bit word, read and written whole, holding the colour plus one (so that an empty slot
// matches no colour) in its low half and the index in its high half. Two threads that
// fill a slot with the same colour write the same word.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#include "imaging/model/support/RGB.h"

class TColorIndexCache {
 public:
  // Room for about ExpectedColors colours, within kMinSlots to kMaxSlots.
  explicit TColorIndexCache(std::int64_t ExpectedColors)
      : bits_(std::bit_width(static_cast<std::uint64_t>(std::clamp(ExpectedColors, kMinSlots, kMaxSlots) - 1))),
        slots_(std::size_t{1} << bits_, 0) {}

  // The index of Color, from memory or else from search(Color).
  template <typename Search>
  std::int32_t Find(TRGB Color, Search search) {
    const std::uint32_t key = Color.b | (Color.g << 8) | (static_cast<std::uint32_t>(Color.r) << 16);
    // Multiplied by 2^32 over the golden ratio, every bit of the colour reaches the slot
    // number's bits: a photograph's colours then collide less than by any part of the key.
    std::atomic_ref<std::uint64_t> slot(slots_[(key * kGoldenRatio32) >> (32 - bits_)]);
    const std::uint64_t seen = slot.load(std::memory_order_relaxed);
    if (static_cast<std::uint32_t>(seen) == key + 1) return static_cast<std::int32_t>(seen >> 32);
    const std::int32_t index = search(Color);
    slot.store((std::uint64_t{static_cast<std::uint32_t>(index)} << 32) | (key + 1), std::memory_order_relaxed);
    return index;
  }

 private:
  static constexpr std::uint32_t kGoldenRatio32 = 0x9E3779B9;
  static constexpr std::int64_t kMinSlots = 256;
  static constexpr std::int64_t kMaxSlots = std::int64_t{1} << 20;  // 8 MB

  int bits_;  // of the slot number
  std::vector<std::uint64_t> slots_;
};
