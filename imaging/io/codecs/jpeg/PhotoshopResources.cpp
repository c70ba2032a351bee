/*
 * Walks the resources of an APP13 segment once and copies the raw bytes of those that are not
 * IPTC, checking each size against the bytes left before moving on. Resources appended before a
 * malformed one stay in Out.
 */
#include "imaging/io/codecs/jpeg/PhotoshopResources.h"

#include <algorithm>
#include <cstring>

namespace photoshop {

namespace {

constexpr std::uint8_t kResourceType[] = {'8', 'B', 'I', 'M'};

std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

std::size_t Even(std::size_t n) { return n + (n & 1); }

}  // namespace

void AppendNonIptcResources(const std::uint8_t* Data, std::size_t Size, std::vector<std::uint8_t>& Out) {
  if (Size < kSignatureSize || std::memcmp(Data, kSignature, kSignatureSize) != 0) return;
  std::size_t p = kSignatureSize;
  while (Size - p >= sizeof kResourceType + 2 + 1) {
    if (std::memcmp(Data + p, kResourceType, sizeof kResourceType) != 0) return;
    const std::size_t begin = p;
    const auto id = static_cast<std::uint16_t>(BigEndian(Data + p + 4, 2));
    p += 6;
    // The length byte counts towards the padding: a name of 4 characters takes 1 + 4 bytes, padded
    // to 6.
    p += Even(1 + std::size_t{Data[p]});
    if (p > Size || Size - p < 4) return;
    const std::size_t dataSize = BigEndian(Data + p, 4);
    p += 4;
    if (Size - p < dataSize) return;
    // A last resource may lack its pad byte.
    p += std::min(Even(dataSize), Size - p);
    if (id != kIptcResource) {
      Out.insert(Out.end(), Data + begin, Data + p);
      // Adds the pad byte a last resource lacked, so that whatever is appended next stays aligned.
      if ((p - begin) % 2 != 0) Out.push_back(0);
    }
  }
}

}  // namespace photoshop
