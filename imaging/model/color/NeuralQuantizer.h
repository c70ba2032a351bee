#pragma once
// The neural-network quantiser: a self-organising network of one neuron per palette entry,
// trained in integer arithmetic on a sample of the image's pixels, then sorted by green so
// that a colour's nearest neuron is searched outwards from the neurons of its green.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/model/support/RGB.h"

class TRKBitmap;

// Quality 100 samples every pixel, 0 every 30th; kAutomaticQuality chooses by image size.
constexpr std::int32_t kAutomaticQuality = -1;

// The sampling factor (1 to 30) for a quality and an image of that many pixels.
std::int32_t NeuralSampleFactor(std::int32_t Quality, std::int64_t PixelCount);

class TNeuralQuantizer {
 public:
  // Trains on a 24-bit raster and writes ColorMap[0 .. NCol - 1]. NCol is at least 1 and
  // at most ColorMap's size; Quality is kAutomaticQuality or 0 to 100. Other arguments
  // raise Exception.
  TNeuralQuantizer(TRKBitmap& Bitmap, std::span<TRGB> ColorMap, std::int32_t Quality, std::int32_t NCol);

  // The palette index of the nearest neuron. Several threads may search at once.
  std::int32_t Search(std::uint8_t Blue, std::uint8_t Green, std::uint8_t Red) const;

  std::int32_t SampleFactor() const { return sampleFactor_; }

 private:
  struct Neuron {
    std::int32_t blue;
    std::int32_t green;
    std::int32_t red;
    std::int32_t index;
  };

  void Learn(TRKBitmap& bitmap);
  std::int32_t Contest(std::int32_t b, std::int32_t g, std::int32_t r);
  void MoveNeighbours(std::int32_t j, std::int32_t rad, std::int32_t b, std::int32_t g, std::int32_t r);
  void SetRadPower(std::int32_t rad, std::int32_t alpha);
  void BuildIndex();

  std::int32_t netSize_;
  std::int32_t maxNetPos_;
  std::int32_t initRad_;
  std::int32_t initRadius_;
  std::int32_t sampleFactor_;
  std::int32_t width_;
  std::int32_t height_;
  // The network while learning, one array per component (16 times the 8-bit values), so
  // that the contest takes many neurons at a time.
  std::vector<std::int32_t> blue_;
  std::vector<std::int32_t> green_;
  std::vector<std::int32_t> red_;
  // Each neuron's distances in the current contest.
  std::vector<std::int32_t> dist_;
  std::vector<std::int32_t> biasDist_;
  // The learnt network, sorted by green.
  std::vector<Neuron> neurons_;
  std::array<std::int32_t, 256> netIndex_{};
  std::vector<std::int32_t> bias_;
  std::vector<std::int32_t> freq_;
  std::vector<std::int32_t> radPower_;
};
