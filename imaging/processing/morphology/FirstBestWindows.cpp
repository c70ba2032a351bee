#include "imaging/processing/morphology/FirstBestWindows.h"

#include <algorithm>

namespace {

// Out[i] is the first best of In[i] and In[i + Ahead], for i below Count.
[[gnu::target_clones("avx2", "default")]] void FirstBestAhead(const std::uint32_t* In, std::size_t Count,
                                                             std::size_t Ahead, std::uint32_t* Out) {
  for (std::size_t i = 0; i < Count; ++i) Out[i] = In[i + Ahead] >> 24 > In[i] >> 24 ? In[i + Ahead] : In[i];
}

}  // namespace

TFirstBestWindows::TFirstBestWindows(std::size_t Count, std::size_t Lanes, std::size_t Reach)
    : count_(Count), lanes_(Lanes), reach_(Reach), values_((Count + 2 * Reach) * Lanes), spare_(values_.size()) {}

void TFirstBestWindows::RepeatEnds() {
  const auto count = static_cast<std::ptrdiff_t>(count_), reach = static_cast<std::ptrdiff_t>(reach_);
  for (std::ptrdiff_t k = 1; k <= reach; ++k) {
    std::copy_n(Element(0), lanes_, Element(-k));
    std::copy_n(Element(count - 1), lanes_, Element(count - 1 + k));
  }
}

void TFirstBestWindows::Run() {
  // Each step doubles the span of elements a value stands for; the last one joins two
  // overlapping spans into the window, which is harmless for a best.
  const std::size_t window = 2 * reach_ + 1;
  std::size_t span = 1, length = count_ + window - 1;
  for (; 2 * span <= window; span *= 2) {
    length -= span;
    FirstBestAhead(values_.data(), length * lanes_, span * lanes_, spare_.data());
    values_.swap(spare_);
  }
  FirstBestAhead(values_.data(), count_ * lanes_, (window - span) * lanes_, spare_.data());
  values_.swap(spare_);
}
