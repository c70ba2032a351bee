#pragma once
// The horizontal pass of the filtered resampler over 3-byte pixels, four source pixels a
// step: each destination pixel's contributors laid out again as a run of consecutive pixels
// of the source row widened by its mirrored pixels at both ends, the weights between them
// (the kernel's zeros) filled in with 0 and the run padded with zero weights to whole steps.
// A weight of 0 adds nothing, so the sums are exactly those of the contributor lists.

#include <cstdint>
#include <vector>

#include "imaging/processing/geometry/ResampleContributors.h"

class TPixelRuns {
 public:
  TPixelRuns(const TContributors& Across, std::int32_t SourceWidth);

  // The three weighted sums of every destination pixel of the source row In (SourceWidth
  // pixels), into Sums (three per destination pixel); Widened is the caller's scratch.
  void Sums(const std::uint8_t* In, std::vector<std::uint8_t>& Widened, std::int32_t* Sums) const;

 private:
  void Widen(const std::uint8_t* In, std::vector<std::uint8_t>& Widened) const;

  std::int32_t sourceWidth_;
  // Mirrored pixels before the source's first in the widened row, and the widened row's
  // pixels, with room for the last step's whole 16-byte load.
  std::int32_t before_ = 0;
  std::int32_t widened_ = 0;
  // Destination pixel i's run starts at widened pixel first_[i]; its weights are steps_[i] * 4
  // .. steps_[i + 1] * 4 - 1 of weight_.
  std::vector<std::int32_t> first_;
  std::vector<std::int32_t> steps_;
  std::vector<std::int16_t> weight_;
};
