#include "bench/editor/EditScript.h"

#include <cstdint>

namespace {

constexpr std::int32_t kLineLength = 38;
constexpr std::int32_t kLineStride = kLineLength + 2;

// Sums of growth per line, so that a line's start can be found after earlier edits.
class GrowthTree {
 public:
  explicit GrowthTree(std::int32_t n) : sums_(static_cast<std::size_t>(n) + 1, 0) {}
  void Add(std::int32_t line, std::int32_t delta) {
    for (auto i = static_cast<std::size_t>(line) + 1; i < sums_.size(); i += i & (~i + 1)) sums_[i] += delta;
  }
  std::int64_t Before(std::int32_t line) const {
    std::int64_t sum = 0;
    for (auto i = static_cast<std::size_t>(line); i > 0; i -= i & (~i + 1)) sum += sums_[i];
    return sum;
  }

 private:
  std::vector<std::int64_t> sums_;
};

}  // namespace

EditScript MakeEditScript(std::int32_t lines, std::int32_t keystrokes, std::int32_t breaks, std::int32_t scattered) {
  EditScript script;
  std::uint32_t seed = 2026;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  script.document.reserve(static_cast<std::size_t>(lines) * kLineStride);
  for (std::int32_t i = 0; i < lines; ++i) {
    for (std::int32_t k = 0; k < kLineLength; ++k) script.document += static_cast<char>('a' + next() % 26);
    if (i + 1 < lines) script.document += "\r\n";
  }
  // Typing and Enter in the middle of the middle line.
  const std::int32_t middle = lines / 2 * kLineStride + kLineLength / 2;
  for (std::int32_t j = 0; j < keystrokes; ++j) script.keystrokes.push_back({middle + j, 0, "x"});
  for (std::int32_t j = 0; j < breaks; ++j) script.breaks.push_back({middle + keystrokes, 0, "\r\n"});
  // After the breaks the lines from the middle on lie further on: scattered edits stay in
  // the first half's lines, each replacing 3 characters of a line's original first 30 by 4.
  const std::int32_t usable = lines / 2;
  GrowthTree growth(usable);
  for (std::int32_t j = 0; j < scattered; ++j) {
    const auto line = static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(usable));
    const auto column = static_cast<std::int32_t>(next() % 30);
    const auto pos = static_cast<std::int32_t>(std::int64_t{line} * kLineStride + growth.Before(line) + column);
    script.scattered.push_back({pos, 3, "wxyz"});
    growth.Add(line, 1);
  }
  return script;
}
