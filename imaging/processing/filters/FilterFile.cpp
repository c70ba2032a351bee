/*
 * Reads and writes a convolution kernel as a small binary file, converting each number byte by
 * byte so that the layout does not depend on the processor's byte order. Both directions go
 * through a byte array of fixed size.
 */
#include "imaging/processing/filters/FilterFile.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

constexpr std::array<std::uint8_t, 3> kFilterFileMagic = {1, 3, 3};
constexpr std::int32_t kFilterBytes = 40;

// The lowest byte goes first: -8 is stored as F8 FF FF FF.
void PutInt32(std::uint8_t* To, std::int32_t Value) {
  const auto u = static_cast<std::uint32_t>(Value);
  for (int i = 0; i < 4; ++i) To[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt32(const std::uint8_t* From) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(From[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

bool LoadFilterFromFile(const std::string& FileName, TGraphFilter& Filter) {
  TImageFileStream stream(FileName);
  std::array<std::uint8_t, 3> magic{};
  if (stream.Read(magic.data(), 3) != 3 || magic != kFilterFileMagic) return false;
  std::array<std::uint8_t, kFilterBytes> bytes{};
  // Both reads are checked before Filter is first assigned, so a short file cannot leave a mixed
  // kernel.
  if (stream.Read(bytes.data(), kFilterBytes) != kFilterBytes) return false;
  for (int k = 0; k < 9; ++k) Filter.Values[k / 3][k % 3] = GetInt32(&bytes[4 * k]);
  Filter.Divisor = GetInt32(&bytes[36]);
  return true;
}

void SaveFilterToFile(const std::string& FileName, const TGraphFilter& Filter) {
  std::array<std::uint8_t, 3 + kFilterBytes> bytes{};
  std::copy(kFilterFileMagic.begin(), kFilterFileMagic.end(), bytes.begin());
  for (int k = 0; k < 9; ++k) PutInt32(&bytes[3 + 4 * k], Filter.Values[k / 3][k % 3]);
  // The divisor follows 3 leading bytes and nine weights of 4 bytes: 3 + 36 = 39.
  PutInt32(&bytes[39], Filter.Divisor);
  SaveFileSafely(FileName, [&bytes](TStream& stream) {
    stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  });
}
