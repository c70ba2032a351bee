#pragma once
// Sizes of the audio path that bound the sample rates the beacon can work with.

#include <cstdint>

constexpr std::int32_t kAccumSamples = 96000;  // two seconds at 48000 Hz
constexpr std::int32_t kMinBlockSamples = 8192;

// The lowest measured rate the operator may enter.
constexpr double kMinOutSamplingFreq = 40000.0;
// The accumulation buffer must take one whole 1.46 Bd symbol (8195/12000 s and one sample)
// on top of a block less one sample; faster rates would overrun it.
constexpr double kMaxOutSamplingFreq = (kAccumSamples - kMinBlockSamples) * 12000.0 / 8195.0;

inline bool IsUsableSamplingRate(double hertz) {
  return hertz >= kMinOutSamplingFreq && hertz <= kMaxOutSamplingFreq;
}
