// The fax row decoders on any bytes: the first four choose the width, the coding and the
// fill order, the rest is the strip. Every row stays inside its buffers, and bit positions
// only move forward.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "imaging/io/codecs/ccitt/CCITTDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > (1u << 16)) return 0;
  const std::int32_t width = 1 + ((data[0] << 8 | data[1]) % 5000);
  const std::int32_t coding = data[2] % 4;
  const std::int32_t fillOrder = 1 + (data[3] & 1);
  const bool fillBits = (data[3] & 2) != 0;
  // The strip in a buffer of its own, so that a read past it is seen.
  const std::vector<std::uint8_t> strip(data + 4, data + size);
  const auto length = static_cast<std::int32_t>(strip.size());
  std::vector<std::uint8_t> row(static_cast<std::size_t>((width + 7) / 8));
  TCCITTReference ref;
  std::int64_t bit = 0;
  std::int32_t byte = 0;
  for (int rows = 0; rows < 4000; ++rows) {
    const std::int64_t before = bit;
    switch (coding) {
      case 0:
        if (byte >= length) return 0;
        byte += CCITTHuffmanGetLine(row.data(), strip.data() + byte, length - byte, width, fillOrder);
        FuzzCheck(byte <= length, "modified Huffman ran past its source");
        continue;
      case 1:
        bit = _CCITTHuffmanGetLine(row.data(), strip.data(), length, width, bit, fillOrder);
        break;
      default:
        bit = CCITT3_2D_GetLine(row.data(), strip.data(), length, width, ref, bit, fillOrder, fillBits);
    }
    FuzzCheck(bit >= before, "bit position went back");
    if (bit >= static_cast<std::int64_t>(length) * 8 || bit == before) return 0;
  }
  return 0;
}
