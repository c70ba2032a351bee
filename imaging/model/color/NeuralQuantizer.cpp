#include "imaging/model/color/NeuralQuantizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"

namespace {

constexpr std::int32_t kMaxSampleFactor = 30;
// Images below this many pixels are sampled whole.
constexpr std::int64_t kSmallImagePixels = 2000;
constexpr std::int32_t kColourShift = 4;  // learning works on 16 times the 8-bit values
constexpr std::int32_t kInitAlpha = 1024;
constexpr std::int32_t kRadiusShift = 6;  // Radius holds 64 times the neighbourhood radius
constexpr std::int32_t kRadiusDecrease = 30;
constexpr std::int32_t kRadPowerShift = 18;  // neighbours move by RadPower / 262144
constexpr std::int32_t kFreqShift = 10;      // beta = 1 / 1024
constexpr std::int32_t kBiasShift = 12;      // bias (2^16 scale) to distance (2^4 scale)
constexpr std::int32_t kWinnerFreqGain = 64;
constexpr std::int32_t kWinnerBiasLoss = 65536;
constexpr std::int32_t kNoSearchDistance = 1000;
// Steps (in pixels) of the walk over the image; the first that does not divide the image's
// byte count is taken, so the walk does not fall into a cycle through few pixels.
constexpr std::int32_t kPrimes[] = {499, 491, 487, 503};

// Bias changes wrap as 32-bit machine arithmetic does.
std::int32_t WrapAdd(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t RadiusOf(std::int32_t radius) {
  std::int32_t rad = radius >> kRadiusShift;
  return rad <= 1 ? 0 : rad;
}

// c - (c - sample) * factor div divisor, truncating toward zero.
std::int32_t MoveTowards(std::int32_t c, std::int32_t sample, std::int32_t factor, std::int32_t divisor) {
  return c - (c - sample) * factor / divisor;
}

struct NetworkView {
  const std::int32_t* __restrict blue;
  const std::int32_t* __restrict green;
  const std::int32_t* __restrict red;
};

struct ContestState {
  std::int32_t* __restrict bias;
  std::int32_t* __restrict freq;
  std::int32_t* __restrict dist;      // out: each neuron's distance
  std::int32_t* __restrict biasDist;  // out: each neuron's distance less its bias
};

struct ContestMinima {
  std::int32_t dist;
  std::int32_t biasDist;
};

// The contest's pass over all neurons, free of branches so that the compiler takes many
// neurons at a time; built also for AVX2, chosen when the processor has it.
__attribute__((target_clones("avx2", "default"))) ContestMinima ScoreNeurons(std::int32_t count, NetworkView net,
                                                                             ContestState s, std::int32_t b,
                                                                             std::int32_t g, std::int32_t r) {
  ContestMinima minima{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t dist = std::abs(net.blue[i] - b) + std::abs(net.green[i] - g) + std::abs(net.red[i] - r);
    // A negative bias is shifted as an unsigned pattern, as the network always did; the
    // shifted value is below 2^20, so the difference cannot overflow.
    const std::int32_t biasDist = dist - static_cast<std::int32_t>(static_cast<std::uint32_t>(s.bias[i]) >> kBiasShift);
    const std::int32_t betaFreq = s.freq[i] >> kFreqShift;
    s.freq[i] -= betaFreq;
    s.bias[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.bias[i]) +
                                          (static_cast<std::uint32_t>(betaFreq) << kFreqShift));
    s.dist[i] = dist;
    s.biasDist[i] = biasDist;
    minima.dist = std::min(minima.dist, dist);
    minima.biasDist = std::min(minima.biasDist, biasDist);
  }
  return minima;
}

// The first position holding the minimum, as a scan that takes only strictly smaller
// values finds it; as a minimum of positions, so that it too takes many at a time (in
// this spelling: the compiler does not vectorise it through std::min).
__attribute__((target_clones("avx2", "default"))) std::int32_t FirstAt(std::int32_t count,
                                                                       const std::int32_t* values,
                                                                       std::int32_t minimum) {
  std::int32_t first = count;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t at = values[i] == minimum ? i : count;
    first = first < at ? first : at;
  }
  return first;
}

// Runs before any member is sized or divided by the number of colours.
std::int32_t CheckedNetSize(TRKBitmap& bitmap, std::span<TRGB> colorMap, std::int32_t quality, std::int32_t nCol) {
  CheckQuantizerArguments(bitmap, colorMap.size(), nCol, quality);
  return nCol;
}

}  // namespace

std::int32_t NeuralSampleFactor(std::int32_t Quality, std::int64_t PixelCount) {
  if (Quality == kAutomaticQuality) {
    if (PixelCount < kSmallImagePixels) return 1;
    // 64-bit, so that no image size wraps the product into a small or negative factor.
    double factor = static_cast<double>((PixelCount - kSmallImagePixels) * 13) / 148000 + 2;
    return ilimit(static_cast<std::int32_t>(std::nearbyint(std::min(factor, double{kMaxSampleFactor}))), 1,
                  kMaxSampleFactor);
  }
  return static_cast<std::int32_t>((100 - Quality) / 100.0 * (kMaxSampleFactor - 1)) + 1;
}

TNeuralQuantizer::TNeuralQuantizer(TRKBitmap& Bitmap, std::span<TRGB> ColorMap, std::int32_t Quality,
                                   std::int32_t NCol)
    : netSize_(CheckedNetSize(Bitmap, ColorMap, Quality, NCol)),
      maxNetPos_(NCol - 1),
      initRad_(NCol >> 3),
      initRadius_((NCol >> 3) << kRadiusShift),
      sampleFactor_(NeuralSampleFactor(Quality, static_cast<std::int64_t>(Bitmap.Width) * Bitmap.Height)),
      width_(Bitmap.Width),
      height_(Bitmap.Height),
      blue_(NCol),
      green_(NCol),
      red_(NCol),
      dist_(NCol),
      biasDist_(NCol),
      neurons_(NCol),
      bias_(NCol, 0),
      freq_(NCol, 65536 / NCol),
      radPower_(initRad_, 0) {
  for (std::int32_t i = 0; i < netSize_; ++i) blue_[i] = green_[i] = red_[i] = i * 4096 / netSize_;
  Learn(Bitmap);
  for (std::int32_t i = 0; i < netSize_; ++i) {
    neurons_[i] = Neuron{blue_[i] >> kColourShift, green_[i] >> kColourShift, red_[i] >> kColourShift, i};
    const Neuron& n = neurons_[i];
    ColorMap[i] = TRGB{static_cast<std::uint8_t>(n.blue), static_cast<std::uint8_t>(n.green),
                       static_cast<std::uint8_t>(n.red)};
  }
  BuildIndex();
}

void TNeuralQuantizer::SetRadPower(std::int32_t rad, std::int32_t alpha) {
  for (std::int32_t k = 0; k < rad; ++k) radPower_[k] = alpha * ((rad * rad - k * k) * 256 / (rad * rad));
}

void TNeuralQuantizer::Learn(TRKBitmap& bitmap) {
  const std::int64_t pixels = static_cast<std::int64_t>(width_) * height_;
  const std::int64_t lengthCount = pixels * 3;
  const std::int32_t alphaDec = 30 + (sampleFactor_ - 1) / 3;
  const std::int64_t samplePixels = lengthCount / (3 * sampleFactor_);
  std::int64_t delta = samplePixels / 100;
  if (delta == 0) delta = 1;

  std::int32_t alpha = kInitAlpha;
  std::int32_t radius = initRadius_;
  std::int32_t rad = RadiusOf(radius);
  SetRadPower(rad, alpha);

  std::int64_t step = kPrimes[3];
  for (std::int32_t prime : {kPrimes[0], kPrimes[1], kPrimes[2]})
    if (lengthCount % prime != 0) {
      step = prime;
      break;
    }

  std::int64_t pos = 0;
  for (std::int64_t i = 1; i <= samplePixels; ++i) {
    // Images smaller than the step leave pos beyond the last pixel; its row wraps round.
    const auto rowIndex = static_cast<std::int32_t>(pos / width_ % height_);
    const auto* row = reinterpret_cast<const TRGB*>(bitmap.GetScanLine(rowIndex));
    if (row != nullptr) {
      const TRGB pixel = row[pos % width_];
      std::int32_t b = pixel.b << kColourShift;
      std::int32_t g = pixel.g << kColourShift;
      std::int32_t r = pixel.r << kColourShift;
      std::int32_t j = Contest(b, g, r);
      blue_[j] = MoveTowards(blue_[j], b, alpha, kInitAlpha);
      green_[j] = MoveTowards(green_[j], g, alpha, kInitAlpha);
      red_[j] = MoveTowards(red_[j], r, alpha, kInitAlpha);
      if (rad != 0) MoveNeighbours(j, rad, b, g, r);
    }

    pos += step;
    if (pos >= pixels) pos -= pixels;

    if (i % delta == 0) {
      alpha -= alpha / alphaDec;
      radius -= radius / kRadiusDecrease;
      rad = RadiusOf(radius);
      SetRadPower(rad, alpha);
    }
  }
}

void TNeuralQuantizer::MoveNeighbours(std::int32_t j, std::int32_t rad, std::int32_t b, std::int32_t g,
                                      std::int32_t r) {
  // The neurons k places above and below j move by the same RadPower[k]; the two sides
  // touch different neurons, so each side moves as a run of its own.
  auto move = [&](std::int32_t n, std::int32_t a) {
    blue_[n] = MoveTowards(blue_[n], b, a, 1 << kRadPowerShift);
    green_[n] = MoveTowards(green_[n], g, a, 1 << kRadPowerShift);
    red_[n] = MoveTowards(red_[n], r, a, 1 << kRadPowerShift);
  };
  const std::int32_t up = std::min(rad, netSize_ - j);
  for (std::int32_t k = 1; k < up; ++k) move(j + k, radPower_[k]);
  const std::int32_t down = std::min(rad, j + 1);
  for (std::int32_t k = 1; k < down; ++k) move(j - k, radPower_[k]);
}

std::int32_t TNeuralQuantizer::Contest(std::int32_t b, std::int32_t g, std::int32_t r) {
  const ContestMinima minima = ScoreNeurons(netSize_, NetworkView{blue_.data(), green_.data(), red_.data()},
                                            ContestState{bias_.data(), freq_.data(), dist_.data(), biasDist_.data()},
                                            b, g, r);
  const std::int32_t bestPos = FirstAt(netSize_, dist_.data(), minima.dist);
  const std::int32_t bestBiasPos = FirstAt(netSize_, biasDist_.data(), minima.biasDist);
  freq_[bestPos] += kWinnerFreqGain;
  bias_[bestPos] = WrapAdd(bias_[bestPos], -kWinnerBiasLoss);
  return bestBiasPos;
}

void TNeuralQuantizer::BuildIndex() {
  std::int32_t previousCol = 0;
  std::int32_t startPos = 0;
  for (std::int32_t i = 0; i < netSize_; ++i) {
    std::int32_t smallPos = i;
    for (std::int32_t j = i + 1; j < netSize_; ++j)
      if (neurons_[j].green < neurons_[smallPos].green) smallPos = j;
    std::swap(neurons_[i], neurons_[smallPos]);
    std::int32_t smallVal = neurons_[i].green;
    if (smallVal != previousCol) {
      netIndex_[previousCol] = (startPos + i) >> 1;
      for (std::int32_t v = previousCol + 1; v < smallVal; ++v) netIndex_[v] = i;
      previousCol = smallVal;
      startPos = i;
    }
  }
  netIndex_[previousCol] = (startPos + maxNetPos_) >> 1;
  for (std::int32_t v = previousCol + 1; v < 256; ++v) netIndex_[v] = maxNetPos_;
}

std::int32_t TNeuralQuantizer::Search(std::uint8_t Blue, std::uint8_t Green, std::uint8_t Red) const {
  std::int32_t bestD = kNoSearchDistance;
  std::int32_t best = -1;
  std::int32_t i = netIndex_[Green];
  std::int32_t j = i - 1;
  auto consider = [&](const Neuron& n, std::int32_t greenDistance) {
    std::int32_t d = std::abs(greenDistance) + std::abs(n.blue - Blue);
    if (d < bestD) {
      d += std::abs(n.red - Red);
      if (d < bestD) {
        bestD = d;
        best = n.index;
      }
    }
  };
  while (i < netSize_ || j >= 0) {
    if (i < netSize_) {
      const Neuron& n = neurons_[i];
      std::int32_t d = n.green - Green;
      if (d >= bestD) {
        i = netSize_;
      } else {
        ++i;
        consider(n, d);
      }
    }
    if (j >= 0) {
      const Neuron& n = neurons_[j];
      std::int32_t d = Green - n.green;
      if (d >= bestD) {
        j = -1;
      } else {
        --j;
        consider(n, d);
      }
    }
  }
  return best;
}
