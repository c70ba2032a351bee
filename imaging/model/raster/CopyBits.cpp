#include "imaging/model/raster/CopyBits.h"

#include <algorithm>
#include <cstring>

namespace {
// Extra source bytes the scratch read may take beyond the bytes the run spans.
constexpr std::int64_t kReadSlack = 8;
}  // namespace

void _CopyBits(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t DstX, std::int32_t SrcRowLen,
               std::int32_t BitCount, std::int32_t SrcX) {
  if (BitCount < 1 || DstX < 0 || SrcX < 0) return;
  const std::int64_t srcFirst = SrcX / 8;
  const int srcShift = SrcX % 8;
  const int dstShift = DstX % 8;
  std::uint8_t* dest = Dest + DstX / 8;
  const std::int64_t readable =
      std::min<std::int64_t>(static_cast<std::int64_t>(SrcRowLen) - srcFirst, (BitCount + srcShift + 7) / 8 + kReadSlack);
  // Byte i of the source run, counted from byte SrcX div 8; clear outside what may be read.
  auto source = [&](std::int64_t i) -> unsigned { return i >= 0 && i < readable ? Src[srcFirst + i] : 0u; };

  const std::int64_t length = (static_cast<std::int64_t>(BitCount) + dstShift + 7) / 8;
  if (srcShift == 0 && dstShift == 0 && BitCount % 8 == 0 && readable >= length) {
    std::memmove(dest, Src + srcFirst, static_cast<std::size_t>(length));
    return;
  }
  // Destination byte j takes the source bits that start dstShift bits before pixel SrcX.
  const int lastBits = (BitCount + dstShift) % 8;
  for (std::int64_t j = 0; j < length; ++j) {
    std::int64_t bit = srcShift - dstShift + 8 * j;  // may be negative for j = 0
    std::int64_t byte = bit >= 0 ? bit / 8 : -1;
    int shift = static_cast<int>(bit - byte * 8);
    unsigned window = (source(byte) << 8) | source(byte + 1);
    auto value = static_cast<std::uint8_t>(window >> (8 - shift));
    unsigned keep = 0;
    if (j == 0) keep |= 0xFF00u >> dstShift;
    if (j == length - 1 && lastBits != 0) keep |= 0xFFu >> lastBits;
    keep &= 0xFF;
    dest[j] = static_cast<std::uint8_t>((dest[j] & keep) | (value & ~keep));
  }
}
