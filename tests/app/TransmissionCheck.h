#pragma once
// Reads what a wave device recorded and checks it against the generator: the silent opening,
// then whole tone symbols, then the identification's elements, then the zeros that fill the
// last block, with nothing missing, repeated or inserted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/Ifsk16Transmitter.h"
#include "app/WaveOut.h"

struct Recording {
  int channels = 0;
  std::vector<std::int16_t> signal;  // the channel that carries the signal
  bool otherChannelSilent = true;
};

inline Recording ReadRecording(const std::string& path, int outputChannel) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  Recording r;
  if (bytes.size() < 44) return r;
  r.channels = static_cast<unsigned char>(bytes[22]);
  const std::size_t values = (bytes.size() - 44) / 2;
  std::vector<std::int16_t> all(values);
  std::memcpy(all.data(), bytes.data() + 44, values * 2);
  if (r.channels == 1) {
    r.signal = std::move(all);
    return r;
  }
  const int signal = outputChannel == 2 ? 1 : 0;
  for (std::size_t i = 0; i + 1 < values; i += 2) {
    r.signal.push_back(all[i + signal]);
    if (all[i + 1 - signal] != 0) r.otherChannelSilent = false;
  }
  return r;
}

// The silence a transmission opens with, in whole silent buffers: the eight it is primed with
// and the one that refills the first that played, before PTT went on.
inline std::size_t LeadInSamples(const std::vector<std::int16_t>& got) {
  std::size_t lead = 0;
  while (lead + kSilentPrimeSamples <= got.size() &&
         std::all_of(got.begin() + lead, got.begin() + lead + kSilentPrimeSamples, [](std::int16_t s) { return s == 0; }))
    lead += kSilentPrimeSamples;
  return lead;
}

// `stages` are the generator as the transmission found it (configured, identification
// queued) and as each later reconfiguration during the tones left it: the tones of each stage
// follow those of the one before, and the identification is that of the last stage. Returns
// the number of tone symbols found for each stage, or an empty list after reporting a
// mismatch.
inline std::vector<int> CheckTransmission(const std::vector<std::int16_t>& got,
                                          std::vector<TIfsk16Transmitter> stages) {
  std::vector<std::int16_t> element(100000);
  auto produce = [&](TIfsk16Transmitter& g, std::uint8_t code) {
    g.OutPosition = element.data();
    g.OutCount = 0;
    g.Modulate(code);
    return static_cast<std::size_t>(g.OutCount);
  };
  auto matches = [&](std::size_t pos, std::size_t n) {
    return pos + n <= got.size() && std::equal(element.begin(), element.begin() + n, got.begin() + pos);
  };
  const std::size_t prime = LeadInSamples(got);
  if (prime < kWaveBufferCount * kSilentPrimeSamples) {
    ADD_FAILURE() << "the transmission does not open with " << kWaveBufferCount * kSilentPrimeSamples
                  << " silent samples";
    return {};
  }
  std::size_t pos = prime;
  std::vector<int> symbols;
  for (TIfsk16Transmitter& generator : stages) {
    symbols.push_back(0);
    for (;;) {
      TIfsk16Transmitter next = generator;
      const std::size_t n = produce(next, 1);
      if (!matches(pos, n)) break;
      generator = next;
      pos += n;
      ++symbols.back();
    }
  }
  TIfsk16Transmitter& generator = stages.back();
  while (generator.QueueCount > 0) {
    const std::uint8_t code = generator.TakeElement();
    const std::size_t n = produce(generator, code);
    if (!matches(pos, n)) {
      ADD_FAILURE() << "identification element " << int(code) << " differs at sample " << pos << " after "
                    << symbols.back() << " tone symbols";
      return {};
    }
    pos += n;
  }
  const std::size_t blocks = (pos - prime + kMinBlockSamples - 1) / kMinBlockSamples;
  EXPECT_EQ(got.size(), prime + blocks * kMinBlockSamples) << "the last block is not filled to its size";
  EXPECT_TRUE(std::all_of(got.begin() + std::min(pos, got.size()), got.end(), [](std::int16_t s) { return s == 0; }));
  return symbols;
}

// The same for a transmission that was not reconfigured: the number of tone symbols found,
// or -1 after reporting a mismatch.
inline int CheckTransmission(const std::vector<std::int16_t>& got, const TIfsk16Transmitter& generator) {
  const std::vector<int> symbols = CheckTransmission(got, std::vector<TIfsk16Transmitter>{generator});
  return symbols.empty() ? -1 : symbols[0];
}
