// Filter files: a file is taken exactly when it begins with 1, 3, 3 and holds the 40
// bytes of a kernel after them, and the kernel it gives, whatever its weights and divisor,
// convolves a small picture to the bytes of a plain 64-bit sum divided toward zero.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "imaging/processing/filters/FilterFile.h"

namespace {

constexpr std::int32_t kWidth = 5, kHeight = 4;

std::uint8_t PlainSample(TRKBitmap& Picture, const TGraphFilter& Filter, std::int32_t x, std::int32_t y,
                         std::int32_t Channel) {
  std::int64_t sum = 0;
  for (std::int32_t k = 0; k < 9; ++k) {
    const std::int32_t nx = std::clamp(x + k % 3 - 1, 0, kWidth - 1), ny = std::clamp(y + k / 3 - 1, 0, kHeight - 1);
    sum += std::int64_t{Filter.Values[k / 3][k % 3]} * Picture.GetScanLine(ny)[3 * nx + Channel];
  }
  const std::int64_t divisor = Filter.Divisor == 0 ? 1 : Filter.Divisor;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(sum / divisor, 0, 255));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchPath("filter.flt");
  WriteFileBytes(path, data, size);
  TGraphFilter filter{};
  const bool taken = LoadFilterFromFile(path, filter);
  FuzzCheck(taken == (size >= 43 && data[0] == 1 && data[1] == 3 && data[2] == 3), "a file taken or refused wrongly");
  if (!taken) return 0;
  FuzzCheck(std::memcmp(&filter, data + 3, sizeof filter) == 0, "the kernel differs from the file's bytes");
  TRKBitmap picture, before;
  picture.Allocate(kWidth, kHeight, rk24RGB);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t i = 0; i < 3 * kWidth; ++i) picture.GetScanLine(y)[i] = static_cast<std::uint8_t>(y * 61 + i * 17);
  before.Assign(&picture);
  TProgressRec progress;
  _ApplyFilter(&picture, filter, 0, 0, kWidth, kHeight, progress);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x)
      for (std::int32_t c = 0; c < 3; ++c)
        FuzzCheck(picture.GetScanLine(y)[3 * x + c] == PlainSample(before, filter, x, y, c), "a sum went astray");
  return 0;
}
